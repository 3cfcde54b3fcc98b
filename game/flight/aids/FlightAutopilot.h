#pragma once
// The flight HUD's "AUTO" button. Pressed, it hands the aircraft to the controller's goto law and
// steps the controller's target round a route of corners (a circuit over the city); pressed
// again, it gives the pilot back the law the controller had before. A corner is taken once the
// aircraft passes within `cornerRadius` of it, measured flat: a corner set above or below the
// flight still counts, so the route never waits on a height the aircraft cannot hold.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/flight/aids/GAircraftController.h"

namespace engine {
class Text;
}

namespace game {

class FlightAutopilot : public engine::Component {
 public:
  // The controller it switches; the one on the same object when none is set.
  engine::Ref<GAircraftController> controller;
  // The law flown while engaged.
  TAircraftControllerType engagedType = TAircraftControllerType::airplane_goto;
  // The corners in world space, flown in order and round again.
  std::vector<engine::Vector3> route;
  float cornerRadius = 300;
  bool engaged = false;
  // The corner the target stands on while engaged.
  int corner = 0;
  // The law handed back when the autopilot lets go.
  TAircraftControllerType pilotType = TAircraftControllerType::bypass;
  // The button's label: "AUTO ON" while engaged, "AUTO" otherwise.
  engine::Ref<engine::Text> label;

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;
  // A left aircraft is the pilot's again when boarded next.
  void onDisable() override;

  void ToggleAutopilot();
  void Engage();
  void Disengage();

 private:
  GAircraftController* findController();
  // Puts the controller's target on the current corner.
  void placeTarget(GAircraftController& c);
  void showState();
  bool loggedMissing_ = false;
};

}  // namespace game
