/*
 * Plays the game from the splash through its missions to a purchase in the weapon store, and
 * judges each loop by its results and by what stays alive afterwards. Each tick serves the current
 * stage. Menu stages queue taps with conditions, and `sequence` moves on once the queue is done;
 * missions are handed to a child task. Failures gather as text, and `finish` turns them into the
 * verdict. The end of a loop either finishes the run or wipes the save and starts again from the
 * menu, without the splash.
 */
#include "game/bot/AllTask.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/TextTable.h"
#include "game/missions/CustomGameManager.h"
#include "game/state/Constants.h"
#include "kits/ads/AdSdk.h"

namespace bot {
namespace {

constexpr const char* kMenuScene = "MainMenuOlvy";
constexpr const char* kGameplayScene = "gameplay";
constexpr double kSceneWait = 30.0;  // game seconds a scene may take to come up
constexpr double kSoakMinutes = 30.0;

// The initialiser runs for its side effect: both tasks enter the registry during static
// initialisation, and the stored value carries no information.
const bool registered = [] {
  auto& r = BotTaskRegistry::instance();
  r.add("all",
        "from the splash through the menu, missions 0 to 8 in order by NEXT MISSION, then spend "
        "the cash in the weapon store; prints a table (--loops N plays it N times)",
        [](const BotTaskArgs& a) {
          // A loop count below 1 becomes 1. Zero minutes makes `moreLoops` and `timeLimit` count
          // loops instead of time.
          return std::make_unique<AllTask>(AllTask::Settings{std::max(1, a.loops), 0});
        });
  r.add("soak",
        "\"all\" over and over for --minutes of game time (default 30), checking that objects, "
        "delayed calls and memory stay flat after the first loop",
        [](const BotTaskArgs& a) {
          // With minutes set the loop count is not consulted; zero or negative minutes fall back
          // to the default.
          return std::make_unique<AllTask>(
              AllTask::Settings{1, a.minutes > 0 ? a.minutes : kSoakMinutes});
        });
  return true;
}();

bool onScreen(Bot& bot, const char* name) {
  return bot.engine().findObject(name) != nullptr;  // finds only active objects
}

// Gives an empty string when the object is not found or has no text, so a comparison with an
// expected name simply fails.
std::string textOf(Bot& bot, const char* name) {
  engine::GameObject* g = bot.engine().findObject(name);
  auto* text = g ? g->getComponent<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

int cash() {
  return Constants::GetTotalCash();
}

bool inScene(Bot& bot, const char* name) {
  return bot.engine().activeScene().name() == name;
}

}  // namespace

AllTask::AllTask(Settings settings) : settings_(settings) {
  // The first start of the menu asks for a rating; a player who only wants to play says no.
  taps_.answer("RateDialog", "NoBtn");
}

// Needed when the task is dropped before `finish`, which clears the pointer. The handler captures
// `this` and must not outlive it.
AllTask::~AllTask() {
  if (adEvent_) adEvent_->unsubscribe(adWatch_);
}

// With nine missions one loop is allowed 9 * 600 + 600 = 6000 s. A 30 minute soak gets 1800 + 6000
// = 7800 s, because a loop begun just before the time runs out is still played to its end.
double AllTask::timeLimit() const {
  // Each mission task keeps to its own limit; this only bounds the menus around them.
  constexpr double kPerLoop = kMissions * 600.0 + 600.0;
  if (settings_.minutes > 0) return settings_.minutes * 60.0 + kPerLoop;
  return settings_.loops * kPerLoop;
}

CustomGameManager* AllTask::manager(Bot& bot) const {
  return CustomGameManager::Instance.get(bot.engine());
}

// Asked only between loops, so the loop under way is never cut short: 30 minutes with loops of 25
// minutes gives two loops, ending at 50.
bool AllTask::moreLoops(Bot& bot) const {
  if (settings_.minutes > 0) return bot.time() - runStart_ < settings_.minutes * 60.0;
  return loop_ < settings_.loops;
}

// The ad service is optional; without it no interstitials are counted and the rest of the run is
// unaffected.
BotStatus AllTask::begin(Bot& bot) {
  runStart_ = loopStart_ = stageStart_ = bot.time();
  if (auto* sdk = bot.engine().findService<ads::AdSdk>()) {
    adEvent_ = &sdk->interstitialShowSucceeded;
    adWatch_ = adEvent_->subscribe([this] { ++interstitials_; });
  }
  stage_ = Stage::Splash;
  bot.say(fmt::format("all: loop {}: the splash, waiting for the hand-over to the menu", loop_));
  return BotStatus::running();
}

// The stage passed to `sequence` is the one to enter when the queued taps succeed. Menu and Next
// share a target, and `sequence` tells them apart by `stage_`.
BotStatus AllTask::tick(Bot& bot) {
  switch (stage_) {
    case Stage::Splash:
      return splash(bot);
    case Stage::Menu:
      return sequence(bot, Stage::WaitMission);
    case Stage::WaitMission:
      return waitMission(bot);
    case Stage::Mission:
      return playMission(bot);
    case Stage::Next:
      return sequence(bot, Stage::WaitMission);
    case Stage::Home:
      return sequence(bot, Stage::Store);
    case Stage::Store:
      return sequence(bot, Stage::Buy);
    case Stage::Buy:
      return sequence(bot, Stage::LoopEnd);
    case Stage::LoopEnd:
      return loopEnd(bot);
  }
  return BotStatus::running();
}

// A splash that never hands over ends the run, since nothing later can be reached. One that hands
// over too early is only recorded, and the run goes on.
BotStatus AllTask::splash(Bot& bot) {
  if (!inScene(bot, kMenuScene)) {
    if (bot.time() - stageStart_ > kSceneWait) {
      failures_.push_back(fmt::format("the splash did not hand over in {:.0f} s", kSceneWait));
      return finish(bot);
    }
    return BotStatus::running();
  }
  // With a hand-over due at 5 s the tolerance of a thirtieth puts the limit near 4.967 s: 4.97
  // passes and 4.95 is recorded as a failure.
  handOver_ = bot.time() - loopStart_;
  bot.say(fmt::format("all: the splash handed over to the menu after {:.2f} s, {} interstitials",
                      handOver_, interstitials_));
  // One frame early at most: the hand-over is a delayed call due at 5 s, run in that frame.
  if (handOver_ < kHandOverSeconds - 1.0 / 30.0)
    failures_.push_back(fmt::format("the splash handed over after {:.2f} s, before {:.0f} s",
                                    handOver_, kHandOverSeconds));
  startMenu(bot);
  return BotStatus::running();
}

// After the first loop the old menu can still be up while its scene reloads. The extra step waits
// until that object is gone and a new menu shows, so PLAY is not pressed on the outgoing one.
void AllTask::startMenu(Bot& bot) {
  taps_.clear();
  if (oldMenu_.get() || loop_ > 1)
    taps_.add({"wait for the menu of a fresh save", "",
               [this](Bot& b) { return !oldMenu_.get() && onScreen(b, "MainMenuScreen"); }});
  taps_.add({"open the character carousel with PLAY", "PlayBtn",
             [](Bot& b) { return onScreen(b, "SelectionPanel"); }});
  taps_.add({"start the game with the carousel's START", "SelectBtn",
             [this](Bot& b) { return inScene(b, kGameplayScene) && manager(b); }, 3.0});
  taps_.start(bot);
  stage_ = Stage::Menu;
  mission_ = 0;
  reachedBy_ = "menu START";
  // Coming from the menu there is no earlier gameplay manager to tell apart, so the first one
  // found is accepted.
  waitForNewScene_ = false;
}

// Advances the tap queue and enters `next` once it succeeds. A failure in the store still lets the
// loop close with its tables; a failure in any other stage ends the run.
BotStatus AllTask::sequence(Bot& bot, Stage next) {
  const BotStatus s = taps_.tick(bot);
  if (s.state == BotStatus::State::Running) return s;
  if (s.state == BotStatus::State::Failed) {
    if (stage_ == Stage::Store || stage_ == Stage::Buy) {
      // The missions are played; what is left of the loop is its figures.
      storeFailure_ = s.reason;
      failures_.push_back(fmt::format("loop {}: the store: {}", loop_, s.reason));
      stage_ = Stage::LoopEnd;
      return BotStatus::running();
    }
    failures_.push_back(fmt::format("loop {}: {}", loop_, s.reason));
    return finish(bot);
  }
  // Restarted before the switch so that the next stage's wait limit counts from this moment, not
  // from the start of the taps.
  stageStart_ = bot.time();
  switch (next) {
    case Stage::WaitMission:
      // `stage_` still names the stage just finished. Only the way through NEXT MISSION raises the
      // mission number and demands a new manager; from the menu the number stays 0.
      if (stage_ == Stage::Next) {
        ++mission_;
        reachedBy_ = "NEXT MISSION";
        waitForNewScene_ = true;
      }
      stage_ = Stage::WaitMission;
      break;
    case Stage::Store:
      // The last mission's row stays open until the menu is reached, so interstitials shown on the
      // way home count towards it.
      closeRow();
      startStore(bot);
      break;
    case Stage::Buy:
      // Sets the stage itself, because with nothing to buy it goes straight to the end of the
      // loop.
      startBuy(bot);
      break;
    default:
      stage_ = next;
      break;
  }
  return BotStatus::running();
}

// Waits until a gameplay manager exists and, after NEXT MISSION, until it is a different one from
// the manager left behind. Then it opens the mission's row and begins its task.
BotStatus AllTask::waitMission(Bot& bot) {
  CustomGameManager* m = manager(bot);
  if (!m || (waitForNewScene_ && m == left_.get())) {
    if (bot.time() - stageStart_ > kSceneWait) {
      failures_.push_back(
          fmt::format("loop {}: mission {}: no gameplay scene came up", loop_, mission_));
      return finish(bot);
    }
    return BotStatus::running();
  }
  // Closing the previous row only now credits it with interstitials shown between the two
  // missions. It must happen before the new row's index and starting count are set.
  closeRow();
  MissionRow row;
  row.mission = mission_;
  row.reachedBy = reachedBy_;
  row.cashBefore = cash();
  rows_.push_back(row);
  // Kept as an index because `rows_` grows, and growth can move its elements and leave a pointer
  // dangling.
  openRow_ = rows_.size() - 1;
  adsAtRowStart_ = interstitials_;
  child_ = std::make_unique<ChildTask>(fmt::format("mission:{}", mission_));
  bot.say(fmt::format("all: mission {} ({}) at {:.1f} s, cash {}", mission_, reachedBy_, bot.time(),
                      row.cashBefore));
  const BotStatus s = child_->begin(bot);
  stage_ = Stage::Mission;
  if (s.done()) {
    // A missing task fails here too; either way the mission is over for this loop.
    rows_.back().result = child_->missing() ? "MISSING" : "FAILED";
    rows_.back().reason = s.reason;
    // The result is already filled in, so `playMission` skips the child's tick and goes on to
    // record the row.
    return playMission(bot);
  }
  return BotStatus::running();
}

// Ticks the child until it is done, then records the row and picks the way onward. A failed
// mission does not stop the run: the remaining missions are still played.
BotStatus AllTask::playMission(Bot& bot) {
  MissionRow& row = rows_[*openRow_];
  BotStatus s;
  if (row.result.empty()) {
    s = child_->tick(bot);
    if (!s.done()) return s;
    row.result = s.state == BotStatus::State::Succeeded ? "completed" : "FAILED";
    row.reason = s.reason;
  }
  bot.controls().releaseAll();  // what the mission's task held stays with it
  // Read while the child still exists and before any tap leaves the scene, so the figures describe
  // the mission as it ended.
  row.seconds = child_->seconds(bot);
  row.cashAfter = cash();
  row.street = StateHash::population(bot.engine());
  row.bodies = StateHash::bodies(bot.engine());
  bot.say(fmt::format("all: mission {}: {}: {}", row.mission, row.result, row.reason));
  if (row.result != "completed")
    failures_.push_back(
        fmt::format("loop {}: mission {}: {}: {}", loop_, row.mission, row.result, row.reason));
  const bool completed = row.result == "completed";
  child_.reset();
  stageStart_ = bot.time();
  // With nine missions, mission 8 gives 8 + 1 >= 9 and leads home whether it was completed or not.
  if (mission_ + 1 >= kMissions) {
    startHome(bot);
    return BotStatus::running();
  }
  if (completed) {
    startNext(bot);
  } else {
    // No completed panel to go on from: the next mission's task sets the save to its mission
    // and starts the scene again, as a player picking it in the menu would.
    ++mission_;
    reachedBy_ = "its task's restart";
    // The current manager is still in place at this point, and the next task begins from it.
    // Demanding a different one would only wait until the limit.
    waitForNewScene_ = false;
    stage_ = Stage::WaitMission;
  }
  return BotStatus::running();
}

// The manager is remembered before the tap, since the step succeeds only with a different manager
// on the expected mission. `mission_` itself is raised later, in `sequence`, once the tap has
// worked.
void AllTask::startNext(Bot& bot) {
  left_ = manager(bot);
  const int next = mission_ + 1;
  taps_.clear();
  taps_.add({fmt::format("go on to mission {} with NEXT MISSION", next), "NextMission",
             [this, next](Bot& b) {
               CustomGameManager* m = manager(b);
               return m && m != left_.get() && m->mission() == next;
             },
             2.0, kSceneWait});
  taps_.start(bot);
  stage_ = Stage::Next;
}

// The way home depends on which panel is up. With neither active, or with no manager to ask, the
// game is paused first and left from the pause panel.
void AllTask::startHome(Bot& bot) {
  taps_.clear();
  auto inMenu = [](Bot& b) { return inScene(b, kMenuScene) && onScreen(b, "MainMenuScreen"); };
  CustomGameManager* m = manager(bot);
  engine::GameObject* completed = m ? m->CongratulationScreen.get() : nullptr;
  engine::GameObject* failed = m ? m->MissionFailedPanel.get() : nullptr;
  if (completed && completed->activeInHierarchy()) {
    taps_.add({"go HOME from the completed panel", "CompletedHome", inMenu, 2.0, kSceneWait});
  } else if (failed && failed->activeInHierarchy()) {
    taps_.add({"go HOME from the failed panel", "FailedHome", inMenu, 2.0, kSceneWait});
  } else {
    taps_.add({"pause the game", "PauseButton", [](Bot& b) { return onScreen(b, "PausePanel"); }});
    taps_.add({"go HOME from the pause panel", "Home", inMenu, 2.0, kSceneWait});
  }
  taps_.start(bot);
  stage_ = Stage::Home;
}

// Looks at each item and notes its price and ownership for `startBuy`. A tab is tapped only when
// it differs from the previous item's, so the list must stay grouped by tab: one tap to open, two
// tabs and seven items make ten steps.
void AllTask::startStore(Bot& bot) {
  // The queued steps hold references to these elements and `chosen_` points at one of them, so the
  // list must not be rebuilt or resized while either is in use.
  items_ = {{"Pistol", "TabGuns"}, {"Rifle", "TabGuns"},  {"Shotgun", "TabGuns"},
            {"Sniper", "TabGuns"}, {"Knife", "TabMelee"}, {"Bat", "TabMelee"},
            {"Axe", "TabMelee"}};
  taps_.clear();
  taps_.add({"open the weapon store", "WeaponsBtn",
             [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }});
  std::string tab;
  for (Item& item : items_) {
    const std::string button = "Item" + item.name;
    if (item.tab != tab) {
      tab = item.tab;
      taps_.add({fmt::format("show the {}", tab == "TabGuns" ? "guns" : "melee weapons"), tab,
                 [button](Bot& b) { return onScreen(b, button.c_str()); }});
    }
    // The detail box shows the chosen item's name and price; what is owned reads from the save.
    taps_.add({fmt::format("look at the {}", item.name), button, [&item](Bot& b) {
                 // Until the box shows this item's name the step is not done; reading earlier
                 // could store the previous item's price under this one.
                 if (textOf(b, "ItemName") != item.name) return false;
                 const std::string price = textOf(b, "ItemPrice");
                 int value = -1;
                 // Reads the leading digits: "250" gives 250, while "$250" or an empty text gives
                 // -1, which `startBuy` passes over.
                 const auto [end, err] =
                     std::from_chars(price.data(), price.data() + price.size(), value);
                 item.price = err == std::errc() ? value : -1;
                 item.owned = engine::Prefs::getInt(item.name, 0) == 1;
                 return true;
               }});
  }
  taps_.start(bot);
  stage_ = Stage::Store;
}

// Chooses the dearest item that is not owned and can be paid for: with 500 in cash and prices of
// 200, 450 and 800 it takes the one at 450. Between equal prices the earlier item wins.
void AllTask::startBuy(Bot& bot) {
  cashBeforeBuy_ = cash();
  chosen_ = nullptr;
  for (const Item& item : items_)
    if (!item.owned && item.price > 0 && item.price <= cashBeforeBuy_ &&
        (!chosen_ || item.price > chosen_->price))
      chosen_ = &item;
  if (!chosen_) {
    std::string seen;
    for (const Item& item : items_)
      seen += fmt::format("{}{} ${}{}", seen.empty() ? "" : ", ", item.name, item.price,
                          item.owned ? " owned" : "");
    storeFailure_ = fmt::format("nothing to buy with ${}: {}", cashBeforeBuy_, seen);
    failures_.push_back(fmt::format("loop {}: the store: {}", loop_, storeFailure_));
    // No taps are queued here, so the stage is set directly and the loop still gets its tables.
    stage_ = Stage::LoopEnd;
    return;
  }
  const Item& item = *chosen_;
  const std::string button = "Item" + item.name;
  taps_.clear();
  // The tour of the store ended on the melee tab, so a gun's button has to be brought back before
  // it can be tapped.
  taps_.add({fmt::format("show the {} again", item.tab), item.tab,
             [button](Bot& b) { return onScreen(b, button.c_str()); }});
  taps_.add({fmt::format("choose the {}", item.name), button,
             [&item](Bot& b) { return textOf(b, "ItemName") == item.name; }});
  // Both must hold: the save marks the item as owned and the cash has dropped by exactly its
  // price. Either one alone does not complete the step.
  taps_.add(
      {fmt::format("buy the {} for ${}", item.name, item.price), "BuyItemBtn", [this, &item](Bot&) {
         return engine::Prefs::getInt(item.name, 0) == 1 && cash() == cashBeforeBuy_ - item.price;
       }});
  taps_.add(
      {"leave the weapon store", "BackBtn", [](Bot& b) { return onScreen(b, "MainMenuScreen"); }});
  taps_.start(bot);
  stage_ = Stage::Buy;
}

// Does nothing without an open row, so the first mission can call it too. A row opened at a count
// of 2 and closed at 5 gets 3 interstitials.
void AllTask::closeRow() {
  if (!openRow_) return;
  rows_[*openRow_].interstitials = interstitials_ - adsAtRowStart_;
  openRow_.reset();
}

BotStatus AllTask::loopEnd(Bot& bot) {
  // Tested first because a failed purchase leaves `chosen_` set, and the item would otherwise be
  // reported as bought.
  if (!storeFailure_.empty())
    bought_.clear();
  else if (chosen_)
    bought_ = fmt::format("the {} for ${}, cash {} -> {}", chosen_->name, chosen_->price,
                          cashBeforeBuy_, cash());
  LoopRow lr;
  lr.loop = loop_;
  lr.gameSeconds = bot.time() - loopStart_;
  lr.figures = LiveFigures::measure(bot.engine());
  lr.passed = !bought_.empty() && rows_.size() == static_cast<size_t>(kMissions) &&
              std::all_of(rows_.begin(), rows_.end(),
                          [](const MissionRow& r) { return r.result == "completed"; });
  loopRows_.push_back(lr);
  // Needs the loop's row pushed just above, and the mission rows that are cleared further down.
  printTables(bot);

  if (loopRows_.size() > 1) {
    // Read at the same point of every loop (the menu after the purchase), the figures must not
    // climb past the first loop's.
    const LiveFigures& first = loopRows_.front().figures;
    const LiveFigures& now = lr.figures;
    if (now.objects > first.objects)
      failures_.push_back(fmt::format("loop {}: {} live objects, {} after the first loop", loop_,
                                      now.objects, first.objects));
    if (now.delayedCalls > first.delayedCalls)
      failures_.push_back(fmt::format("loop {}: {} pending delayed calls, {} after the first loop",
                                      loop_, now.delayedCalls, first.delayedCalls));
    if (now.routines > first.routines)
      failures_.push_back(fmt::format("loop {}: {} running routines, {} after the first loop",
                                      loop_, now.routines, first.routines));
    // Memory is allowed some slack, unlike the counts above. A first reading of zero skips the
    // check, which also keeps the percentage from dividing by zero.
    if (first.residentKiB > 0 &&
        static_cast<double>(now.residentKiB) > first.residentKiB * (1.0 + kMemorySlack))
      failures_.push_back(
          fmt::format("loop {}: {} KiB resident, {} KiB after the first loop (+{:.1f} %)", loop_,
                      now.residentKiB, first.residentKiB,
                      100.0 * (static_cast<double>(now.residentKiB) / first.residentKiB - 1.0)));
  }
  if (!moreLoops(bot)) return finish(bot);

  // A fresh save in the main menu: everything the loop earned and bought is forgotten, so the
  // next loop plays the same game again.
  ++loop_;
  if (firstRows_.empty()) firstRows_ = rows_;
  rows_.clear();
  bought_.clear();
  storeFailure_.clear();
  // Points into `items_`, which the next visit to the store replaces.
  chosen_ = nullptr;
  loopStart_ = bot.time();
  // Taken before the load, so that `startMenu` can tell the outgoing menu from the new one.
  oldMenu_ = bot.engine().findObject("MainMenuScreen");
  // Emptied before the scene loads, so that the new menu starts from the fresh save and not from
  // the old one.
  engine::Prefs::deleteAll();
  bot.engine().sceneManager().loadScene(kMenuScene);
  bot.say(fmt::format("all: loop {}: a fresh save, back in the main menu at {:.1f} s", loop_,
                      bot.time()));
  startMenu(bot);
  return BotStatus::running();
}

// Reads the mission rows and the newest loop row, so neither may be empty of this loop's results
// yet. Reasons for missions that were not completed follow below the table, one line each.
void AllTask::printTables(Bot& bot) {
  TextTable table({"mission", "result", "reached by", "game s", "cash before", "cash after",
                   "interstitials", "pedestrians", "traffic", "bodies digest", "street digest"});
  for (const MissionRow& r : rows_)
    table.add({std::to_string(r.mission), r.result, r.reachedBy, fmt::format("{:.1f}", r.seconds),
               std::to_string(r.cashBefore), std::to_string(r.cashAfter),
               std::to_string(r.interstitials), std::to_string(r.street.pedestrians),
               std::to_string(r.street.traffic), StateHash::format(r.bodies),
               StateHash::format(r.street.digest)});
  bot.say(fmt::format("all: table of loop {}", loop_));
  for (const std::string& line : table.lines()) bot.say("all: | " + line);
  bot.say(bought_.empty() ? fmt::format("all: | store: FAILED: {}", storeFailure_)
                          : fmt::format("all: | store: bought {}", bought_));
  bot.say("all: end of table");
  for (const MissionRow& r : rows_)
    if (r.result != "completed") bot.say(fmt::format("all: mission {}: {}", r.mission, r.reason));
  const LoopRow& lr = loopRows_.back();
  const LiveFigures& f = lr.figures;
  std::string versus;
  if (loopRows_.size() > 1) {
    const LiveFigures& first = loopRows_.front().figures;
    versus =
        fmt::format(" (first loop: {} objects, {} delayed calls, {} routines, {:.1f} MiB)",
                    first.objects, first.delayedCalls, first.routines, first.residentKiB / 1024.0);
  }
  // Memory is kept in KiB and printed in MiB: 204800 becomes 200.0.
  bot.say(fmt::format(
      "all: loop {}: {:.1f} s of game time, {} live objects, {} pending delayed calls, {} running "
      "routines, {:.1f} MiB resident{}",
      lr.loop, lr.gameSeconds, f.objects, f.delayedCalls, f.routines, f.residentKiB / 1024.0,
      versus));
}

// Every way out of a begun run ends here. The event pointer is cleared after unsubscribing so the
// destructor does not do it again, and held controls are let go whatever the verdict.
BotStatus AllTask::finish(Bot& bot) {
  if (adEvent_) adEvent_->unsubscribe(adWatch_);
  adEvent_ = nullptr;
  bot.controls().releaseAll();
  if (failures_.empty())
    return BotStatus::succeeded(
        fmt::format("all: {} loop{} in {:.1f} s of game time: every mission completed, bought {}",
                    loop_, loop_ == 1 ? "" : "s", bot.time() - runStart_, bought_));
  // Recognises missing tasks by the failure text, as in "loop 1: mission 4: MISSING: ...", so this
  // pattern and the format used in `playMission` have to change together. The run still counts as
  // failed; only an extra line is said.
  const bool onlyMissing =
      std::all_of(failures_.begin(), failures_.end(),
                  [](const std::string& f) { return f.find(": MISSING: ") != std::string::npos; });
  if (onlyMissing)
    bot.say(
        "all: every mission that has a task completed; the only failures are missions "
        "without a task");
  std::string why =
      fmt::format("all: {} failure{}", failures_.size(), failures_.size() == 1 ? "" : "s");
  for (const std::string& f : failures_) why += "; " + f;
  return BotStatus::failed(why);
}

// While a mission is being played the detail comes from its child task; in the other stages it
// comes from the tap queue.
std::string AllTask::progress(Bot& bot) const {
  const char* stage = "";
  switch (stage_) {
    case Stage::Splash:
      stage = "the splash";
      break;
    case Stage::Menu:
      stage = "the menu";
      break;
    case Stage::WaitMission:
      stage = "waiting for the gameplay scene";
      break;
    case Stage::Mission:
      stage = "playing";
      break;
    case Stage::Next:
      stage = "going on";
      break;
    case Stage::Home:
      stage = "going home";
      break;
    case Stage::Store:
      stage = "looking around the store";
      break;
    case Stage::Buy:
      stage = "buying";
      break;
    case Stage::LoopEnd:
      stage = "ending the loop";
      break;
  }
  std::string detail =
      stage_ == Stage::Mission && child_ ? child_->progress(bot) : taps_.progress();
  return fmt::format("loop {}, mission {}: {}: {}", loop_, mission_, stage, detail);
}

}  // namespace bot
