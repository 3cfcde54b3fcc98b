#pragma once
// "all": the whole game played the way a player meets it. From the advert splash (which hands
// over to the main menu after 5 s) the bot taps PLAY and the carousel's START, plays missions 0
// to 8 in order in the full city, going on from each completed panel with its NEXT MISSION
// button, goes HOME from the last one and spends the cash earned in the weapon store on the
// dearest thing it can afford. Each mission is played by the registered task "mission:N"; a
// mission nobody wrote a task for is reported as missing, and the next task starts its own
// mission from the save. It ends with a table: mission, result, how it was reached, game time,
// cash before and after, interstitials shown and the city's population at the mission's end.
//
// Looped (a soak), later loops start from a fresh save in the main menu (the advert manager of
// the first splash lives on, so the splash is not shown again); after each loop the live
// objects, pending delayed calls, routines and resident memory are read in the menu and
// compared with the first loop's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/ChildTask.h"
#include "game/bot/LiveFigures.h"
#include "game/bot/StateHash.h"
#include "game/bot/TapSequence.h"

class CustomGameManager;

namespace engine {
class GameObject;
}

namespace bot {

class AllTask : public BotTask {
 public:
  static constexpr int kMissions = 9;
  static constexpr double kHandOverSeconds = 5.0;
  // Memory may grow this much after the first loop before the soak fails.
  static constexpr double kMemorySlack = 0.05;

  struct Settings {
    int loops = 1;       // whole plays
    double minutes = 0;  // > 0: loop on until this much game time has passed
  };

  struct MissionRow {
    int mission = 0;
    std::string result;     // "completed", "FAILED", "MISSING"
    std::string reachedBy;  // how the bot got the scene to play it
    double seconds = 0;     // game time from its start to its result
    int cashBefore = 0, cashAfter = 0;
    int interstitials = 0;  // shown from its start until the next one began
    StateHash::Population street;
    uint64_t bodies = 0;  // StateHash::bodies at its result: the whole physical state
    std::string reason;   // the task's last line
  };
  struct LoopRow {
    int loop = 0;
    double gameSeconds = 0;  // the loop's game time
    LiveFigures figures;
    bool passed = false;  // every mission completed and something bought
  };

  explicit AllTask(Settings settings);
  ~AllTask() override;

  std::string scene() const override { return "Splash"; }
  double timeLimit() const override;
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

  const std::vector<MissionRow>& missions() const { return rows_; }
  const std::vector<LoopRow>& loops() const { return loopRows_; }

 private:
  enum class Stage { Splash, Menu, WaitMission, Mission, Next, Home, Store, Buy, LoopEnd };
  struct Item {
    std::string name, tab;
    int price = -1;
    bool owned = false;
  };

  BotStatus splash(Bot& bot);
  BotStatus waitMission(Bot& bot);
  BotStatus playMission(Bot& bot);
  BotStatus sequence(Bot& bot, Stage next);
  BotStatus loopEnd(Bot& bot);
  BotStatus finish(Bot& bot);

  void startMenu(Bot& bot);
  void startNext(Bot& bot);
  void startHome(Bot& bot);
  void startStore(Bot& bot);
  void startBuy(Bot& bot);
  void closeRow();
  void printTables(Bot& bot);
  CustomGameManager* manager(Bot& bot) const;
  bool moreLoops(Bot& bot) const;

  Settings settings_;
  Stage stage_ = Stage::Splash;
  int loop_ = 1;
  double loopStart_ = 0;
  double runStart_ = 0;
  bool splashSeen_ = false;
  double stageStart_ = 0;
  engine::Ref<engine::GameObject> oldMenu_;  // the menu left behind by a fresh start

  int mission_ = 0;
  std::string reachedBy_;
  engine::Ref<CustomGameManager> left_;  // the manager of the scene the bot moved on from
  bool waitForNewScene_ = false;
  std::unique_ptr<ChildTask> child_;
  std::optional<size_t> openRow_;
  int adsAtRowStart_ = 0;

  TapSequence taps_{"all"};
  std::vector<Item> items_;
  const Item* chosen_ = nullptr;
  int cashBeforeBuy_ = 0;
  std::string bought_;
  std::string storeFailure_;

  std::vector<MissionRow> rows_;       // this loop's
  std::vector<MissionRow> firstRows_;  // the first loop's, for the soak's comparison
  std::vector<LoopRow> loopRows_;
  std::vector<std::string> failures_;  // across loops
  double handOver_ = -1;

  int interstitials_ = 0;
  engine::SubscriptionId adWatch_ = 0;
  engine::Event<>* adEvent_ = nullptr;
};

}  // namespace bot
