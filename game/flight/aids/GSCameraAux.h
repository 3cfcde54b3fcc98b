#pragma once
// The camera auxiliary of an aircraft: a chase camera that trails the aircraft's horizontal
// heading, the autopilot meter text the controller writes, and the flag of the flight HUD's
// "s" button.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace game {

class GSCameraAux : public engine::Component {
 public:
  // Written by the autopilot every step when set.
  engine::Ref<engine::Text> autopilotmeter;
  // Pressed with the flight HUD's "s" button.
  bool yPressed = false;

  // The camera object that chases the aircraft; none leaves every camera alone.
  engine::Ref<engine::GameObject> cameraObject;
  float chaseDistance = 16;
  float chaseHeight = 5;
  // Share of the gap to the wanted placement closed per frame.
  float chaseFilter = 0.15f;
  // Aim this far above the aircraft, so it sits a little below the screen's centre.
  float lookAtHeight = 1.5f;

  void describe(engine::Fields& f) override;
  void start() override;
  void lateUpdate() override;

  // Puts the camera at its chase placement at once (boarding, placement).
  void snap();

 private:
  engine::Vector3 wantedPosition() const;
  engine::Vector3 heading_{0, 0, 1};
};

}  // namespace game
