/*
 * Holds one mission's texts, kind, time, reward and target as public fields with defaults, plus
 * two object lists. The getters hand those fields back unchanged, while EnableMission() is the one
 * method that acts on the scene.
 */
#pragma once
// A mission description record kept for the scene data; nothing in the game reads it.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

enum class LevelType {
  Ultimate_Killing,
  Kill_Gangsters,
  Vehicle_Steeling_Roaming,
  Bike_Steeling_Roaming,
  Box_Delivery,
  Agent_PickDrop,
  Superman_kill
};
// Repeats the enumerators in the order of the enum above, so a kind added there needs adding here
// too.
SKYWAY_ENUM(LevelType, Ultimate_Killing, Kill_Gangsters, Vehicle_Steeling_Roaming,
            Bike_Steeling_Roaming, Box_Delivery, Agent_PickDrop, Superman_kill)

class Level : public engine::Component {
 public:
  engine::Ref<Level> myLevel;
  std::string titleOfLevel = "Level Title...";
  std::string objectiveOfLevel = "Level Objective...";
  LevelType typeOfLevel = LevelType::Ultimate_Killing;
  bool activatePolice = false;
  float timeToComplete = 120;
  int rewardOfLevel = 10;
  int target = 0;
  engine::Ref<engine::GameObject> levelObject;  // the mission's object template
  // Off by default, so EnableMission() does nothing until this is set.
  bool isEnableMission = false;
  std::vector<engine::Ref<engine::GameObject>> Actives;
  std::vector<engine::Ref<engine::GameObject>> Deactives;

  void describe(engine::Fields& f) override;

  int getTotalTarget() const { return target; }
  // A reference into this record: it lasts only as long as the component, and setObjective()
  // changes the text behind it.
  const std::string& getObjective() const { return objectiveOfLevel; }
  const std::string& getTitle() const { return titleOfLevel; }
  int getReward() const { return rewardOfLevel; }
  float getTime() const { return timeToComplete; }
  engine::GameObject* getLevelObject() const { return levelObject.get(); }
  void setObjective(const std::string& obj) { objectiveOfLevel = obj; }

  void EnableMission();
};
