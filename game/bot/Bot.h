#pragma once
// A player made of code. It reads the scene (positions, tags, UI objects, the navigation mesh)
// and acts only through input: the movement axes a keyboard or the on-screen stick writes, the
// look axes a mouse or look pad writes, the "Fire1" button, and fingers on the screen routed by
// the event system. It never calls a game operation, so whatever it manages a person can do.
//
// Call beginFrame() once before each Engine::step; the actions then write what that frame's
// input phase will read.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/VirtualControls.h"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace bot {

class Bot {
 public:
  // The names the game reads.
  static constexpr const char* kHorizontal = "Horizontal";
  static constexpr const char* kVertical = "Vertical";
  static constexpr const char* kLookX = "Mouse X";
  static constexpr const char* kLookY = "Mouse Y";
  static constexpr const char* kFire = "Fire1";
  static constexpr const char* kPlayerTag = "Player";
  // The close button on the advert placeholder.
  static constexpr const char* kAdClose = "AdClose";

  explicit Bot(engine::Engine& engine);

  engine::Engine& engine() { return engine_; }

  // ---- Reading the scene.
  // The object tagged "Player"; null when there is none.
  engine::GameObject* player() const;
  // No player, or its health has run out.
  bool playerDead() const;
  // The camera the player sees through: of the enabled cameras the one with the highest depth
  // (the first of equals), as the renderer picks it. Null without.
  engine::Transform* camera() const;
  // Where the camera looks, flattened onto the ground (world +Z without a camera).
  engine::Vector3 cameraForwardFlat() const;
  // The camera's yaw (degrees about +Y, 0 along +Z, 90 along +X) and pitch (up positive).
  float cameraYaw() const;
  float cameraPitch() const;
  // Game time in seconds.
  double time() const;

  // ---- Acting, for the coming frame.
  // Lets go of last frame's taps; call before the actions of each frame.
  void beginFrame();
  // Moves the player along `worldDirection` (flattened; its length up to 1 is the stick's
  // throw) by writing the movement axes relative to the camera, as a stick pushed that way.
  void steer(const engine::Vector3& worldDirection);
  void stopMoving();
  // Writes the look axes (a mouse moved by that much).
  void look(float x, float y);
  // Turns the camera toward `point` a step at a time; true once it looks within `tolerance`
  // degrees of it. The look axes' effect is measured as the camera turns, so any sensitivity or
  // sign works.
  bool aimAt(const engine::Vector3& point, float toleranceDegrees = 2.0f);
  // Holds or releases the fire button.
  void setFire(bool held);
  // Taps a named UI object with a finger at its screen centre (down now, up next frame).
  // False with `why` when it is not there or another object covers its centre.
  bool pressButton(const std::string& name, std::string& why);
  // A full-screen advert covers the game (interstitial, video or offer wall).
  bool advertShown() const;
  // Taps the advert's close button, as a player does to get back to the game; false when no
  // advert is up or its button cannot be touched.
  bool closeAdvert(std::string& why);

  // ---- Reporting.
  // One line of what the bot did; printed by the runner ("bot: walk: ...").
  void say(const std::string& line);
  void setReporter(std::function<void(const std::string&)> reporter) {
    reporter_ = std::move(reporter);
  }

  VirtualControls& controls() { return controls_; }

 private:
  struct LookAxis {
    float gain = 0;       // measured degrees of turn per unit of axis per frame; 0: unknown
    float lastOut = 0;    // the axis written last frame
    float lastAngle = 0;  // the camera's angle when it was written
  };
  float lookStep(LookAxis& axis, float angle, float error);

  engine::Engine& engine_;
  VirtualControls controls_;
  LookAxis yaw_, pitch_;
  bool aimedThisFrame_ = false;
  std::vector<int> tapFingers_;
  std::function<void(const std::string&)> reporter_;
};

}  // namespace bot
