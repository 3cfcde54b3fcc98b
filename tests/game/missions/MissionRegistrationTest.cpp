// Scene files name the mission components, their fields and the operations buttons call: every
// name resolves in the registry and the component can be created from it.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "tests/game/missions/MissionTestScene.h"

namespace {

// The spellings are part of the check, odd ones included: misssionObjectiveText, missionComlete
// and HOme must match what the components register. Renaming one means changing the scene files
// that use it as well as this table.
TEST(MissionRegistration, EveryComponentFieldAndOperationIsReachableByName) {
  // The lists name what must exist. A registered field or operation that is absent from its row
  // goes unnoticed, so a new one has to be added here to be covered.
  struct Row {
    const char* type;
    std::vector<const char*> fields;
    std::vector<const char*> operations;
  };
  // A row with two empty lists, such as GetMissionKorm, still checks that the type is registered
  // and that the component can be created.
  const Row rows[] = {
      {"CustomGameManager",
       {"Player", "MissionObjects", "MissionStartObject", "MissionEndObject", "Vehicles",
        "SpawnPoint", "MissionCash", "TotalGameTime", "timerStart", "fadeKorm", "checkPointText",
        "myWeapon", "misssionObjectiveText"},
       {"AcceptButton", "Decline", "Pause", "Resume", "Restart", "HOme", "NextMission",
        "MissionCompletedFunction", "GameOverFunction", "GameOverArrested", "ShowGameOverPanel",
        "GangsterKilled", "timerStartForCar", "setWeapon", "dropWeapon", "inventoryOn",
        "inventoryOff", "shootTank", "tankTouchPad", "missionObjectiveInGameplay",
        "OnWatchVideo"}},
      {"MissionPoint", {"levelNo", "levelCheckPoints", "VehicleFinalPoint", "isCheckCount", "typeOfLevel"}, {}},
      {"FadeKorm", {"fader", "canFadeIn", "canFadeOut"}, {"fadeIn", "fadeOut"}},
      {"MissionStartScript", {"Girls", "SitGirls"}, {}},
      {"MissionEndScript", {"girls"}, {}},
      {"CheckPointsKorm", {"checkPoints", "aud", "clp", "collectStuff", "i", "checkPointCounter", "array"},
       {"Missionpoint", "GetInactiveInRadius", "GetInactiveFalseInRadius"}},
      {"CheckPointsVehicle", {"checkPoints", "aud", "clp", "finalPoint", "i", "checkPointCounter"}, {}},
      {"TestDestroy", {"deathSoundClips", "destroyBuilding", "nextTarget", "isFinal"},
       {"destroyEnemyBase", "missionComlete"}},
      {"ShowObjective", {"message", "rewardText", "currentWord", "letterPause", "myText", "i"}, {}},
      {"GetMissionKorm", {}, {}},
      {"InstantiateTest", {"policeBtn", "position", "player", "abc"}, {"policeCall"}},
      {"PoliceFine", {"iconPolice", "ThreatLevelFiller", "finePanel", "maxThreatLevel", "FineValue"},
       {"setThreatLevel", "PayMyFine", "watchVideo", "closePanel"}},
      {"UICallMission", {"MessageBox", "MissionBody", "ObjectiveTxt", "RewardTxt", "TimeTxt", "AcceptBtn", "DeclineBtn", "missionTime", "rideTime", "missionTarget"},
       {"SetMissionScreenStatus", "SetGangsterMissionAttributes", "SetRidingVehicleMissionAttributes",
        "SetUltimateKillingMissionAttributes", "OnAcceptMission", "OnDeclineMission"}},
      {"UICallerMission", {"callerMessages", "playerMessages", "playerMsg", "callerMsg", "yesBtn", "noBtn"},
       {"OnYesPress", "OnNoPress"}},
      {"UICompletedMission", {"objTxt", "descriptionTxt", "rewardTxt", "AcceptBtn", "des", "reward"},
       {"SetScreenAttributes", "OnAcceptReward"}},
      {"UIFailedMission", {"objTxt", "descriptionTxt", "rewardTxt", "AcceptBtn", "des", "reward"},
       {"SetScreenAttributes", "OnAcceptReward"}},
      {"UIPlayerDie", {"timeToPay", "timer", "TimeTxt", "PayCashPanel", "WatchVideoPanel", "timesUp", "fine", "des"},
       {"SetAttributes", "OnWatchVideo", "OnPayingFee"}},
      {"UIPauseGame", {"NoBtn", "YesBtn", "TitleTxt", "DescriptionTxt", "SensSlider", "SensTxt", "SensValue"},
       {"LeaveThisMission", "GoToMainMenu", "ClosePanel", "UpdateSensTxt"}},
      {"PlayingText", {"message", "rewardText", "currentWord", "letterPause", "myText", "i"}, {}},
      {"playingTextUpdated", {"message", "currentWord", "letterPause", "myText", "i"}, {}},
      {"UIGamePlayManager",
       {"fader", "playerDeadUI", "MissionReceived", "MissionFailed", "MissionCompleted", "OnBoxDelivery",
        "OnCarRidingMissionUI", "OnBikeRidingMissionUI", "OnGangsterKillsMissionUI",
        "OnCiviliansKillsMissionUI", "ShootBtn", "CallerPanel", "PoliceThreat", "CashTxt", "TimerTxt",
        "_carRideTimeTxt", "_bikeRideTimeTxt", "GangsterKillCountTxt", "CiviliansKillCountTxt"},
       {"UpdateCollectedCash", "SetCallerStatus", "SetShootBtnStatus", "Shooting", "ResetMissionUI",
        "UpdateMissionMainUI", "UpdateCivilianKillsCount", "UpdateTargetKillsCount",
        "UpdatePoliceThreatStatus", "SetTimer", "SetBikeTimer", "SetCarTimer"}},
      {"driving.VehicleStatus", {"status"}, {}},
  };
  // One scene serves all rows and build is not called on it, so the components are created without
  // a game manager or any wired references around them.
  missionstest::MissionScene s;
  for (const Row& r : rows) {
    // Adds the type name to each failure message; without it, failures from different rows would
    // point at the same line with no hint of the row.
    SCOPED_TRACE(r.type);
    const engine::TypeInfo* info = engine::TypeRegistry::instance().find(r.type);
    // ASSERT, because info is dereferenced below. It leaves the whole test, so a missing type also
    // keeps the later rows from running, whereas a missing field or operation is reported and the
    // loop goes on.
    ASSERT_NE(info, nullptr);
    // Each component gets an inactive object of its own, named after the type, for example
    // "MissionPointObject".
    engine::GameObject* g = s.make(std::string(r.type) + "Object", false);
    // This overload takes the type's name at run time, the way a scene file gives it, and yields
    // the base Component, so the fields below can be reached only through describe.
    engine::Component* c = g->addComponent(r.type);
    ASSERT_NE(c, nullptr);
    // Filled afresh for each row. Names such as "i" and "checkPoints" occur in several rows, and a
    // shared list would let one component's field satisfy the check for another.
    engine::FieldList fields;
    c->describe(fields);
    for (const char* f : r.fields) EXPECT_NE(fields.find(f), nullptr) << f;
    for (const char* op : r.operations) EXPECT_NE(info->findMethod(op), nullptr) << op;
  }
  // Finding an operation by name says nothing about its parameters, so this one is also checked to
  // declare two arguments.
  const engine::TypeInfo* twoArgs = engine::TypeRegistry::instance().find("CustomGameManager");
  EXPECT_EQ(twoArgs->findMethod("timerStartForCar")->args.size(), 2u);
}

}  // namespace
