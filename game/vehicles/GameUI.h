#pragma once
// The vehicle HUD holder of the gameplay scene. For now it carries the aircraft boarding
// button, which the boarding zones show and hide; the rest of the vehicle HUD joins it later.

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"

class PlayerDetect;

class GameUI : public engine::Component {
 public:
  static inline engine::InstanceRef<GameUI> Instance;

  // The aircraft boarding button, hidden until the player stands in a boarding zone.
  engine::Ref<engine::GameObject> driveAirplaneBtn;
  // The boarding zone the player stands in, or is aboard from: one button serves every zone.
  engine::Ref<PlayerDetect> boardingZone;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void onDestroy() override;

  void showDriveAirplaneBtn(bool show);
  // The HUD's buttons: board from, or leave to, the current boarding zone.
  void DriveAirplane();
  void GetOffAirplane();
};
