#pragma once
// The start point of a drive mission. When the mission's vehicle, driven by the player, reaches
// it, the mission's next stage begins: for missions 0 and 2 the trigger rides along on the
// vehicle's "Parent" object and the end point appears; for mission 3 three passengers walk to
// the vehicle first, and once they have reached the point riding in it they sit in the vehicle
// and ride along with it. Having ridden along, its collider is off, so it fires once per scene.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/missions/MissionLookup.h"

class MissionStartScript : public engine::Component {
 public:
  static constexpr float kGirlsStep = 0.1f;  // units per frame, not scaled by frame time

  engine::Ref<engine::GameObject> Girls;  // its first three children are the passengers
  bool SitGirls = false;                  // the passengers are walking to the vehicle

  // The passengers ride in the vehicle (children of this point, which rides along).
  bool passengersSeated() const { return seated_; }
  // The passengers got out at the drop: the ones in the vehicle are gone.
  void passengersOut();

  void describe(engine::Fields& f) override;
  void update() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine MissionZero();
  engine::Routine MissionTwo();
  engine::Routine MissionThree(engine::Ref<engine::GameObject> vehicle);
  // Moves onto the object tagged "Parent" (the entering vehicle's own first), becomes its
  // child, and switches off its collider and minimap icon.
  void rideAlong(engine::GameObject* vehicle, bool hideSelf);
  void showEndObject(int mission);
  void showHandOverPanel();

  engine::Ref<engine::GameObject> vehicle_;
  bool begun_ = false;
  bool rodeAlong_ = false;
  bool seated_ = false;
  missions::OnceLog log_;
};
