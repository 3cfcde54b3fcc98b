/*
 * Opens the control chooser and applies the choice made in it. The two handlers share the engine's
 * time scale: Switch_Control sets it to 0 and ControlSelection sets it back to 1, so a choice must
 * follow for game time to run again.
 */
#include "game/vehicles/VehicleSettings.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/state/Constants.h"
#include "game/vehicles/FollowTargetCamera.h"
#include "game/vehicles/HelicopterController.h"

SKYWAY_REGISTER(VehicleSettings)
    .method("Switch_Control", &VehicleSettings::Switch_Control)
    .method("ControlSelection", &VehicleSettings::ControlSelection);

void VehicleSettings::describe(engine::Fields& f) {
  Component::describe(f);
  f("vehicleCamera", vehicleCamera)("helicontrol", helicontrol)("Switchcontrol", Switchcontrol);
}

void VehicleSettings::start() {
  vehicleCamera = gameObject().engine().findObjectOfType<FollowTargetCamera>();
  helicontrol = gameObject().engine().findObjectOfType<TarnHeli::HelicopterController>();
}

void VehicleSettings::Switch_Control() {
  if (Switchcontrol) Switchcontrol->setActive(true);
  engine::Time::setTimeScale(0);
}

void VehicleSettings::ControlSelection(std::string val) {
  engine::Time::setTimeScale(1);
  // A `val` other than "tilt" or "buttons", an empty one included, is saved as "joystick".
  if (val == "tilt")
    Constants::SetVehicleControl("tilt");
  else if (val == "buttons")
    Constants::SetVehicleControl("buttons");
  else
    Constants::SetVehicleControl("joystick");
  // Every helicopter, not only the one found at start.
  for (auto* h : gameObject().engine().findObjectsOfType<TarnHeli::HelicopterController>(true))
    h->Buttoncntl_movementchk = val == "buttons";
  // Searched for again, so a camera that came after start is used; with none found, only the
  // button layout is skipped.
  vehicleCamera = gameObject().engine().findObjectOfType<FollowTargetCamera>();
  if (vehicleCamera) vehicleCamera->SetButtonsPosition();
  gameObject().setActive(false);
}
