#pragma once
// The aircraft boarding zone. The player walking in shows the HUD's drive-airplane button;
// boarding and leaving swap two lists of objects behind the HUD fader: what is hidden while
// flying (the player, the on-foot HUD, the parked aircraft) and what is shown (the flying
// aircraft, its camera and flight HUD). Each swap happens 1 s after the press and the fader
// lifts 2 s later.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class PlayerDetect : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> DeactiveObjects;
  std::vector<engine::Ref<engine::GameObject>> ActiveObjects;
  // The full-screen fade shown during a swap (the HUD's fader).
  engine::Ref<engine::GameObject> fader;

  void describe(engine::Fields& f) override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

  void DriveAirplane();
  void GetOffAirplane();

  // Whether the player is aboard (between a boarding and the next leaving).
  bool aboard() const { return aboard_; }
  // A swap is under way behind the fader.
  bool swapping() const { return swapping_; }

 private:
  engine::Routine boardRoutine();
  engine::Routine leaveRoutine();
  static bool isPlayer(engine::Collider& other);
  void setFader(bool on);
  bool aboard_ = false;
  bool swapping_ = false;
  bool loggedNoSecond_ = false;
};
