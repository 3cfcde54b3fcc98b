#pragma once
// The place in the city where missions are offered: walking into its trigger shows the mission
// manager's offer panel, walking out hides it. It also holds the scene's mission configuration
// that the check-point counters and the HUD read: which check-point scheme the scene uses, the
// check points in order, the check-point sound and the kind of mission.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"

class UIGamePlayManager;

// The kind of mission, read by the HUD to pick its group.
enum class LevelType {
  Ultimate_Killing = 0,
  Kill_Gangsters = 1,
  Vehicle_Steeling_Roaming = 2,
  Bike_Steeling_Roaming = 3,
  Box_Delivery = 4,
  Agent_PickDrop = 5,
  Superman_kill = 6
};
SKYWAY_ENUM(LevelType, Ultimate_Killing, Kill_Gangsters, Vehicle_Steeling_Roaming,
            Bike_Steeling_Roaming, Box_Delivery, Agent_PickDrop, Superman_kill)

class MissionPoint : public engine::Component {
 public:
  // The first enabled mission point of the engine.
  static inline engine::InstanceRef<MissionPoint> instance;

  engine::Ref<UIGamePlayManager> uiGamePlayManager;  // wired, not read
  float totalGameTime = 0;                           // not read
  // 1 on-foot check points, 2 vehicle check points with a final point, 3 vehicle check points
  // without one, 4 bike pick-up and drop.
  int levelNo = 0;
  engine::Ref<engine::GameObject> levelParking;  // not read
  std::vector<engine::Ref<engine::GameObject>> levelCheckPoints;
  engine::Ref<engine::GameObject> VehicleFinalPoint;
  engine::Ref<engine::GameObject> pickForBike;
  engine::Ref<engine::GameObject> dropForBike;
  engine::Ref<engine::GameObject> pickedObj;
  engine::Ref<engine::AudioSource> audMission;
  std::shared_ptr<engine::AudioClip> clipMission;
  bool isCheckCount = false;
  LevelType typeOfLevel = LevelType::Ultimate_Killing;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onTriggerEnter(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;
};
