#pragma once
// The end point of a drive mission. The first time the vehicle the player drives reaches it,
// it shows the hand-over panel, drops the delivery ("FirstAid" moves to "Drop") or, in
// mission 3, lets the passengers out (a copy of the passenger group shown at "Drop", the ones
// riding in the vehicle gone), switches its collider off and completes the
// mission 2 s later.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/missions/MissionLookup.h"

class MissionEndScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> girls;  // template placed at the drop point in mission 3

  bool reached() const { return reached_; }

  void describe(engine::Fields& f) override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  engine::Routine CompleteLater();

  bool reached_ = false;
  missions::OnceLog log_;
};
