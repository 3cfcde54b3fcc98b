// The mission manager: which mission a scene plays, what accepting each mission switches on,
// kill targets, the countdown and its failure, scene changes and the time scale, and the rule
// that a mission run has one outcome and pays at most once.
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/Prefs.h"
#include "engine/audio/AudioSource.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "kits/shooter/EnemyController.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "tests/game/missions/MissionTestScene.h"
#include "tests/kits/shooter/ShooterTestScene.h"

namespace {

using engine::Prefs;
using missionstest::MissionScene;

// An absent key reads as 0, so a fresh store and a mission that paid nothing give the same result.
int cash() { return Prefs::getInt("TotalCash", 0); }

// Reports `kills` enemy deaths through the shooter kit's hook, as dying enemies do.
void killEnemies(int kills) {
  engine::GameObject* g = engine::GameObject::create("Gangster");
  auto* h = g->addComponent<shooter::Health>();
  // The same Health is reported each time: the manager counts reports, not different enemies.
  for (int k = 0; k < kills; ++k) shooter::ShooterHooks::current().onEnemyDead.raise(*h);
}

TEST(MissionManager, EachMissionSwitchesOnWhatItsTableSays) {
  struct Row {
    int mission;
    bool vehicle;  // the mission vehicle is provided
    bool counter;  // the check-point counter shows (the point counts check points)
    int killTarget;
  };
  // A kill target of 0 means that kills do not complete the mission. Mission 1 is the only one
  // here with both a check-point counter and a kill target.
  const Row rows[] = {{0, true, true, 0},  {1, false, true, 1}, {2, true, true, 0},
                      {3, false, false, 0}, {4, false, false, 5}, {5, false, false, 1},
                      {6, false, false, 3}, {7, false, false, 3}, {8, false, false, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE("mission " + std::to_string(r.mission));
    MissionScene s;
    // The point counts check points in every row, so whether the counter shows depends on the
    // mission alone.
    s.build({.stored = r.mission, .wire = [](MissionScene& m) { m.point->isCheckCount = true; }});
    s.frames(1);
    EXPECT_EQ(*CustomGameManager::currentMissionNumber, r.mission);
    EXPECT_EQ(s.player->transform().position(), s.spawns[r.mission]->transform().position());
    // Exactly one of the nine mission objects is active, the one for the stored number.
    for (int n = 0; n < 9; ++n) EXPECT_EQ(s.objects[n]->activeSelf(), n == r.mission) << n;
    EXPECT_FALSE(s.manager->isMissionStart);
    s.offer->setActive(true);
    s.manager->AcceptButton();
    EXPECT_TRUE(s.manager->isMissionStart);
    EXPECT_FALSE(s.offer->activeSelf());
    EXPECT_TRUE(s.starts[r.mission]->activeSelf());
    EXPECT_EQ(s.vehicles[r.mission]->activeSelf(), r.vehicle);
    EXPECT_EQ(s.counter->activeSelf(), r.counter);
    EXPECT_EQ(s.log.containsExactly("here"), r.mission == 0);
    EXPECT_EQ(CustomGameManager::killTarget(r.mission), r.killTarget);
    // Kills complete exactly the kill missions, on their target, 3 s later.
    killEnemies(r.killTarget > 0 ? r.killTarget : 10);
    // 2.9 s and then 3.1 s lie on either side of the three-second delay between the last kill and
    // the panel.
    s.seconds(2.9);
    EXPECT_FALSE(s.completed->activeSelf());
    s.seconds(0.2);
    EXPECT_EQ(s.completed->activeSelf(), r.killTarget > 0);
    EXPECT_EQ(cash(), r.killTarget > 0 ? s.cash[r.mission] : 0);
  }
}

TEST(MissionManager, TheFifthKillCompletesMissionFourAndTheSixthDoesNothing) {
  MissionScene s;
  s.build({.stored = 4});
  s.frames(1);
  // The offer has not been accepted here; kills count all the same.
  killEnemies(4);
  // Longer than the three-second delay, so a completion wrongly started by the fourth kill would
  // have appeared.
  s.seconds(5);
  EXPECT_FALSE(s.completed->activeSelf());
  killEnemies(1);
  s.seconds(3.1);
  EXPECT_TRUE(s.completed->activeSelf());
  EXPECT_EQ(s.reward->text, "$300");
  EXPECT_EQ(cash(), 300);
  // The kill is still counted, so killed reads 6, but the mission already has its outcome. The 4 s
  // wait leaves room for a second payment to show up.
  killEnemies(1);
  s.seconds(4);
  EXPECT_EQ(s.manager->killed, 6);
  EXPECT_EQ(cash(), 300);
}

TEST(MissionManager, AnEnemyKilledThroughTheShooterKitCounts) {
  MissionScene s;
  s.build({.stored = 5});
  shootertest::addGround();
  const shootertest::Enemy enemy = shootertest::addEnemy({0, 0, 10});
  // Lets the enemy and the ground start before the damage is dealt.
  s.frames(2);
  enemy.health->takeDamage(1000.0f);
  enemy.health->takeDamage(1000.0f);  // a second lethal hit is not a second kill
  s.frames(1);
  EXPECT_EQ(s.manager->killed, 1);
  s.seconds(3.1);
  EXPECT_TRUE(s.completed->activeSelf());
  EXPECT_EQ(cash(), 350);
}

TEST(MissionManager, AStoredMissionOutOfRangeBecomesARandomOneWrittenBack) {
  // 9 is the first number past the last mission and also what NextMission stores after mission 8;
  // the others are below and far above the range.
  for (int stored : {9, -1, 1000}) {
    SCOPED_TRACE(stored);
    MissionScene s;
    s.build({.stored = stored});
    // Read before any frame, so the number was drawn and stored while the scene was built. The
    // default of -99 is itself out of range, so a key that was not written fails the next check.
    const int n = Prefs::getInt("CurrentMission", -99);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 8);
    EXPECT_EQ(*CustomGameManager::currentMissionNumber, n);
    s.frames(1);
    EXPECT_TRUE(s.objects[n]->activeSelf());
    EXPECT_EQ(s.player->transform().position(), s.spawns[n]->transform().position());
  }
  // An absent key plays mission 0.
  MissionScene fresh;
  fresh.build({.stored = std::nullopt});
  EXPECT_EQ(*CustomGameManager::currentMissionNumber, 0);
}

TEST(MissionManager, RandomMissionsCoverTheRangeAcrossSeeds) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed <= 60; ++seed) {
    // Each pass has its own store, so the number drawn for one seed cannot be read back for the
    // next.
    missionstest::MemoryPrefs prefs;
    engine::Engine e(engine::EngineOptions{.seed = seed});
    // Out of range on purpose, which forces a random draw.
    Prefs::setInt("CurrentMission", 9);
    engine::GameObject::create("GameManager")->addComponent<CustomGameManager>();
    seen.insert(Prefs::getInt("CurrentMission", -1));
  }
  // Nine different numbers with a smallest of 0 and a largest of 8 can only be the whole range.
  // The seeds are fixed, so the result is the same on each run.
  EXPECT_EQ(seen.size(), 9u);
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 8);
}

TEST(MissionManager, NextMissionAfterTheLastStoresNineAndLoadsBuildIndexTwo) {
  MissionScene s;
  s.build({.stored = 8});
  s.frames(1);
  s.manager->NextMission();
  // The stored 9 is not brought back into range here; the next scene that reads it draws a random
  // mission instead.
  EXPECT_EQ(Prefs::getInt("CurrentMission", 0), 9);
  s.frames(1);
  EXPECT_EQ(s.engine.activeScene().buildIndex(), 2);
}

TEST(MissionManager, CountdownTextTable) {
  struct Row {
    float seconds;
    const char* text;
  };
  // Fractions are dropped and not rounded, so 95.7 reads 1:35 and 59.99 reads 0:59. Seconds have
  // two digits, minutes as many as they need. Anything below 0 reads 0:00; plain integer division
  // would turn -75 into -1 and -15.
  for (const Row& r : {Row{95.7f, "1:35"}, Row{65, "1:05"}, Row{59.99f, "0:59"},
                       Row{600, "10:00"}, Row{10, "0:10"}, Row{0.5f, "0:00"}, Row{0, "0:00"},
                       Row{-0.01f, "0:00"}, Row{-75, "0:00"}, Row{3599.9f, "59:59"}})
    EXPECT_EQ(CustomGameManager::countdownText(r.seconds), r.text) << r.seconds;
}

TEST(MissionManager, ACountdownRunOutFailsOnceWithOneInterstitial) {
  MissionScene s;
  s.build({.stored = 1, .withAds = true});
  s.frames(1);
  s.manager->timerStartForCar(true, 10.0f);
  s.frames(1);
  // The frame takes its time off before it shows the rest (10 s reads 0:09 on the first frame).
  EXPECT_EQ(s.timeLeft->text, "0:09");
  EXPECT_NEAR(s.manager->TimeTaken, 0.02f, 1e-5f);
  // Together with the first frame 9.98 s are gone, so about one frame of 0.02 s is left and the
  // mission is still open.
  s.seconds(9.96);
  EXPECT_GT(s.manager->TotalGameTime, 0.0f);
  EXPECT_EQ(s.manager->outcome(), CustomGameManager::Outcome::None);
  // Taken just before the failure, so interstitials shown earlier are not counted against it.
  const int before = s.interstitials();
  // Two frames, because the rest has to go below 0 and the first one only brings it to about 0.
  s.frames(2);  // the remaining time goes below 0
  EXPECT_EQ(s.manager->outcome(), CustomGameManager::Outcome::Failed);
  EXPECT_FALSE(s.manager->timerStart);
  EXPECT_EQ(s.timeLeft->text, "0:00");
  s.seconds(2.9);
  EXPECT_FALSE(s.failed->activeSelf());
  s.seconds(0.2);
  EXPECT_TRUE(s.failed->activeSelf());
  // Time for a repeated failure to ask for another advert or to change the text; neither may
  // happen.
  s.seconds(5);
  EXPECT_EQ(s.timeLeft->text, "0:00");
  EXPECT_EQ(s.interstitials() - before, 1);
  // A late completion after the failure pays nothing.
  s.manager->MissionCompletedFunction();
  EXPECT_FALSE(s.completed->activeSelf());
  EXPECT_EQ(cash(), 0);
}

TEST(MissionManager, TheFailedPanelAsksForAtMostOneInterstitial) {
  MissionScene s;
  s.build({.stored = 2, .withAds = true});
  s.frames(1);
  const int before = s.interstitials();
  // Called directly, which leaves out the three-second wait, and three times in a row, as when
  // several causes of failure come together.
  s.manager->ShowGameOverPanel();
  s.manager->ShowGameOverPanel();
  s.manager->ShowGameOverPanel();
  s.frames(2);
  EXPECT_TRUE(s.failed->activeSelf());
  EXPECT_EQ(s.interstitials() - before, 1);
}

TEST(MissionManager, TheFirstOutcomeWinsAndAMissionPaysOnce) {
  // The calls to make on the manager, and which of the two end panels must be showing afterwards.
  struct Path {
    const char* name;
    std::function<void(CustomGameManager&)> run;
    bool completed;
    bool failedPanel;
  };
  const Path paths[] = {
      {"two completions",
       [](CustomGameManager& m) {
         m.MissionCompletedFunction();
         m.MissionCompletedFunction();
       },
       true, false},
      {"completion then death",
       [](CustomGameManager& m) {
         m.MissionCompletedFunction();
         m.GameOverFunction();
       },
       true, false},
      {"completion then arrest",
       [](CustomGameManager& m) {
         m.MissionCompletedFunction();
         m.GameOverArrested();
       },
       true, false},
      {"death then completion",
       [](CustomGameManager& m) {
         m.GameOverFunction();
         m.MissionCompletedFunction();
       },
       false, true},
      {"a delayed completion and one now",
       [](CustomGameManager& m) {
         // The delayed call comes a second after the immediate one has already set the outcome, so
         // it must not pay again.
         m.invoke("MissionCompletedFunction", 1.0f);
         m.MissionCompletedFunction();
       },
       true, false},
      {"a kill target reached while the countdown runs out",
       [](CustomGameManager& m) {
         // Mission 1 needs a single kill, but its completion comes 3 s later while the countdown
         // ends after 0.5 s. The failure is therefore the first outcome.
         m.timerStartForCar(true, 0.5f);
         killEnemies(1);
       },
       false, true},
  };
  for (const Path& p : paths) {
    SCOPED_TRACE(p.name);
    MissionScene s;
    // Mission 1 pays 150, so a double payment would read 300.
    s.build({.stored = 1});
    s.frames(1);
    p.run(*s.manager);
    // Long enough for the slowest row: 0.5 s of countdown and then 3 s until the failed panel.
    s.seconds(4);
    EXPECT_EQ(s.completed->activeSelf(), p.completed);
    EXPECT_EQ(s.failed->activeSelf(), p.failedPanel);
    EXPECT_EQ(cash(), p.completed ? 150 : 0);
  }
}

TEST(MissionManager, CompletionPaysTheMissionCashAndTheHudShowsItNextFrame) {
  MissionScene s;
  s.build({.stored = 6});
  // Stored after the scene was built, so the label has to read the amount while running and not
  // only at start.
  Prefs::setInt("TotalCash", 600);
  s.frames(1);
  EXPECT_EQ(s.coins->text, "$600");
  s.manager->MissionCompletedFunction();
  // The panel shows only what this mission pays, 400, while the stored total goes from 600 to 1000
  // in the same call.
  EXPECT_EQ(s.reward->text, "$400");
  EXPECT_EQ(cash(), 1000);
  s.frames(1);
  EXPECT_EQ(s.coins->text, "$1000");
}

TEST(MissionManager, ThePlayersDeathFailsTheMission) {
  MissionScene s;
  s.build({.stored = 4});
  shootertest::addGround();
  const shootertest::Player p = shootertest::addPlayer({0, 0, 0});
  s.frames(2);
  p.health->takeDamage(500.0f);
  // The death is logged at once; the failed panel follows after the usual three seconds.
  EXPECT_TRUE(s.log.containsExactly("PlayerDead"));
  s.seconds(3.1);
  EXPECT_TRUE(s.failed->activeSelf());
}

TEST(MissionManager, TheActionButtonFollowsTheShooterKit) {
  MissionScene s;
  s.build();
  s.frames(1);
  shooter::ShooterHooks::current().showActionButton(true);
  // The hook acts immediately, so no frame is needed between the call and the check.
  EXPECT_TRUE(s.actionBtn->activeSelf());
  shooter::ShooterHooks::current().showActionButton(false);
  EXPECT_FALSE(s.actionBtn->activeSelf());
}

TEST(MissionManager, ScenesChangeWithTimeRunning) {
  struct Row {
    const char* name;
    // Taken as member pointers so that one loop can run all four buttons.
    void (CustomGameManager::*op)();
    const char* scene;
    bool loadingShown;
  };
  for (const Row& r : {Row{"Decline", &CustomGameManager::Decline, "MainMenuOlvy", false},
                       Row{"Restart", &CustomGameManager::Restart, "gameplay", true},
                       Row{"HOme", &CustomGameManager::HOme, "MainMenuOlvy", true},
                       Row{"NextMission", &CustomGameManager::NextMission, "gameplay", false}}) {
    SCOPED_TRACE(r.name);
    MissionScene s;
    s.build({.stored = 3});
    s.frames(1);
    // Freezes time first, so the time scale of 1 expected at the end has to be restored by the
    // button.
    s.manager->Pause();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(s.pause->activeSelf());
    engine::GameObject* loading = s.loading;
    (s.manager->*r.op)();
    // Checked before the frame in which the scene changes, since the loading panel belongs to the
    // scene being left.
    EXPECT_EQ(loading->activeSelf(), r.loadingShown);
    s.frames(1);
    EXPECT_EQ(s.engine.activeScene().name(), r.scene);
    EXPECT_EQ(engine::Time::timeScale(), 1);
  }
}

TEST(MissionManager, PauseAndResume) {
  MissionScene s;
  s.build();
  s.frames(1);
  s.manager->Pause();
  EXPECT_TRUE(s.log.containsExactly("pause"));
  EXPECT_EQ(engine::Time::timeScale(), 0);
  EXPECT_TRUE(s.pause->activeSelf());
  s.manager->Resume();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_FALSE(s.pause->activeSelf());
}

TEST(MissionManager, ASceneStartsUnfrozenEvenWhenTheLastOneWasPaused) {
  MissionScene s;
  engine::Time::setTimeScale(0);
  // No frame is run: building the scene is enough to set the time scale back to 1.
  s.build();
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

TEST(MissionManager, ShortListsAndMissingReferencesAreLoggedOnceAndSkipped) {
  MissionScene s;
  // Lists of three have no entry for mission 6, and two single references are cleared as well, so
  // both kinds of gap are covered.
  s.build({.stored = 6, .missionCount = 3, .wire = [](MissionScene& m) {
             m.manager->CongratulationScreen.reset();
             m.manager->Player.reset();
           }});
  s.frames(3);
  s.manager->AcceptButton();
  s.manager->MissionCompletedFunction();
  s.manager->setWeapon(4);
  // More frames after the calls give a repeated warning the chance to appear.
  s.frames(3);
  EXPECT_TRUE(s.manager->isMissionStart);
  // The lists have no cash entry for mission 6, so completing it pays nothing.
  EXPECT_EQ(cash(), 0);
  EXPECT_EQ(s.log.count(engine::LogLevel::Error), 0);
  int objectsWarnings = 0;
  for (const auto& line : s.log.lines())
    if (line.text.find("CustomGameManager.MissionObjects") != std::string::npos) ++objectsWarnings;
  // The missing entry is met again after the start, but only one line names this list.
  EXPECT_EQ(objectsWarnings, 1);
  EXPECT_TRUE(s.log.contains("CustomGameManager.SpawnPoint has no entry 6"));
  EXPECT_TRUE(s.log.contains("CustomGameManager.CongratulationScreen is not set"));
}

TEST(MissionManager, MusicIsMutedFromTheFirstFrameWhenSwitchedOff) {
  for (int playMusics : {0, 1}) {
    MissionScene s;
    // Has to be stored before the scene is built, because the setting is read when the manager
    // starts.
    engine::Prefs::setInt("PlayMusics", playMusics);
    engine::AudioSource* music = nullptr;
    s.build({.wire = [&](MissionScene& m) {
      music = m.make("Music")->addComponent<engine::AudioSource>();
      m.manager->SoundManagerCustom = music;
    }});
    s.frames(1);
    EXPECT_EQ(music->mute(), playMusics == 0);
    // The default of 0 shows that 1.5 was really stored, and it is there with music on or off.
    EXPECT_EQ(engine::Prefs::getFloat("MouseSensitivity", 0), 1.5f);
  }
}

TEST(MissionManager, TheMissionNumberBelongsToEachEngine) {
  missionstest::MemoryPrefs prefs;
  engine::Engine a;
  *CustomGameManager::currentMissionNumber = 5;
  {
    engine::Engine b;
    // Without an explicit engine the number is that of the current one. Creating b makes it
    // current, so the 5 stored for a is not seen and b starts at 0.
    EXPECT_EQ(*CustomGameManager::currentMissionNumber, 0);
    CustomGameManager::currentMissionNumber.get(b) = 2;
    EXPECT_EQ(CustomGameManager::currentMissionNumber.get(a), 5);
  }
  // With b gone, a is current again and still has its own 5, untouched by the 2 written for b.
  EXPECT_EQ(*CustomGameManager::currentMissionNumber, 5);
}

}  // namespace
