#pragma once
// What the street's characters and damage zones share: object templates by file, random clips,
// a body that stops taking part, ragdoll poses, the population count and the calls into the
// mission side. The mission side is reached by operation name (the player's police caller, the
// mission manager's game over), so a scene without it, or a test, simply has no such receiver.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class AudioClip;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace characters {

class StreetLife {
 public:
  // The template file at `path` (relative paths are read from the content folder), loaded once
  // per engine. Null when the path is empty or the file cannot be used (logged once).
  static engine::GameObject* loadTemplate(engine::Engine& e, const std::string& path);
  // A live copy of that template placed as given; null as above.
  static engine::GameObject* spawn(engine::Engine& e, const std::string& path,
                                   const engine::Vector3& position,
                                   const engine::Quaternion& rotation,
                                   engine::Transform* parent = nullptr);
  // A live copy as a child of `parent`, keeping the template's own local placement.
  static engine::GameObject* spawnUnder(engine::Engine& e, const std::string& path,
                                        engine::Transform& parent);

  // Plays one of `clips` at random on the object's audio source; nothing when either is missing.
  static void playRandomClip(engine::GameObject& g,
                             const std::vector<std::shared_ptr<engine::AudioClip>>& clips);

  // The body stops taking part: its rigid body turns kinematic, its own colliders triggers.
  static void freezeBody(engine::GameObject& g);

  // Puts every bone of `ragdoll` (its objects with a rigid body) where the same-named part of
  // `figure` stands, and dresses its pieces in the colours of the same-named pieces.
  static void copyPose(const engine::GameObject& figure, engine::GameObject& ragdoll);

  // `dir` made unit length; straight up when it has no length (the hitter stood at the same
  // point) or is not a number.
  static engine::Vector3 directionOrUp(const engine::Vector3& dir);

  // One pedestrian fewer in the registry's count (never below 0); false without a registry.
  static bool humanGone(engine::Engine& e);
  // The police caller on the object tagged "Player"; false when there is no player or caller.
  static bool callPolice(engine::Engine& e);
  // The mission manager's GameOverFunction; false when the scene has no manager.
  static bool gameOver(engine::Engine& e);

  // Writes `text` as a warning the first time `key` is seen in this engine.
  static void warnOnce(engine::Engine& e, std::string_view key, std::string_view text);
};

}  // namespace characters
