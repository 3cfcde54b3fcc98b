#pragma once
// The vehicle control scheme chooser: opening it pauses the game; a choice saves the scheme,
// tells the helicopters whether the direction buttons steer, applies it to the camera rig's
// on-screen controls and closes the chooser.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace TarnHeli {
class HelicopterController;
}
class FollowTargetCamera;

class VehicleSettings : public engine::Component {
 public:
  engine::Ref<FollowTargetCamera> vehicleCamera;
  engine::Ref<TarnHeli::HelicopterController> helicontrol;
  engine::Ref<engine::GameObject> Switchcontrol;

  void Switch_Control();
  void ControlSelection(std::string val);

  void describe(engine::Fields& f) override;
  void start() override;
};
