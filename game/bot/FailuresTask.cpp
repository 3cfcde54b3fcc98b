/*
 * Plays a fixed list of ways to lose a mission, one child task after another, and judges the
 * session by the rows it collects. startPath opens a row and a child, tick runs the child, and
 * endPath completes that row and moves current_ on. Between paths the Restarting stage taps its
 * way to a new scene, and Starting then leads back to startPath. A path that goes wrong does not
 * stop the ones after it, but a failed restart does; either way finish prints the table and gives
 * the verdict.
 */
#include "game/bot/FailuresTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/TextTable.h"
#include "game/missions/CustomGameManager.h"
#include "game/state/Constants.h"

namespace bot {
namespace {

constexpr double kSceneWait = 30.0;

// The initialiser does the registering during static initialisation, so no other code has to call
// it; the bool only gives it something to initialise.
const bool registered = BotTaskRegistry::instance().add(
    "failures",
    "lose a mission each way once (countdown, death, arrest, water), restarting in between; "
    "prints a table",
    [](const BotTaskArgs&) { return std::make_unique<FailuresTask>(); });

}  // namespace

// Kind and mission together name the child task: {"death", 4} is played as "fail:death:4". The
// time limit and the final count follow the size of this list.
const std::vector<FailuresTask::Path>& FailuresTask::paths() {
  static const std::vector<Path> all = {
      {"countdown", 1}, {"death", 4}, {"arrest", 5}, {"water", 7}};
  return all;
}

// With four paths this comes to 4 x 600 = 2400 s.
double FailuresTask::timeLimit() const {
  // Each path keeps to its own limit; this bounds the restarts between them.
  return static_cast<double>(paths().size()) * 600.0;
}

BotStatus FailuresTask::begin(Bot& bot) {
  stageStart_ = bot.time();
  return startPath(bot);
}

// The row is added before the child begins, because a child that is done at once goes straight to
// endPath, which writes to the last row. endPath may call back here, but current_ grows each time,
// so the recursion ends with the list.
BotStatus FailuresTask::startPath(Bot& bot) {
  const Path& path = paths()[current_];
  Row row;
  row.path = path;
  row.cashBefore = Constants::GetTotalCash();
  rows_.push_back(row);
  child_ = std::make_unique<ChildTask>(fmt::format("fail:{}:{}", path.kind, path.mission));
  bot.say(
      fmt::format("failures: {} in mission {} at {:.1f} s", path.kind, path.mission, bot.time()));
  stage_ = Stage::Playing;
  const BotStatus s = child_->begin(bot);
  if (s.done()) return endPath(bot, s);
  return BotStatus::running();
}

BotStatus FailuresTask::endPath(Bot& bot, const BotStatus& status) {
  // Nothing the child was still holding down may carry over into the restart or the next path.
  bot.controls().releaseAll();
  Row& row = rows_.back();
  // A missing task is tested for first, to tell it from one that ran and failed. The child
  // succeeds when the mission was lost in the intended way.
  row.result = child_->missing()                             ? "MISSING"
               : status.state == BotStatus::State::Succeeded ? "failed as meant"
                                                             : "WRONG";
  row.reason = status.reason;
  // Has to be read before the child is reset below.
  row.seconds = child_->seconds(bot);
  row.cashAfter = Constants::GetTotalCash();
  bot.say(fmt::format("failures: {}: {}: {}", row.path.kind, row.result, row.reason));
  child_.reset();
  if (++current_ >= paths().size()) return finish(bot);

  // The failed panel's RESTART, as a player trying again, gives the next path a fresh scene;
  // without the panel (the path went wrong) the next task restarts the scene itself.
  CustomGameManager* m = CustomGameManager::Instance.get(bot.engine());
  engine::GameObject* failed = m ? m->MissionFailedPanel.get() : nullptr;
  if (!failed || !failed->activeInHierarchy()) return startPath(bot);
  // Remembers the manager of the scene being left. The restart counts as done only when a manager
  // exists and is a different one, so neither the old scene nor the gap between scenes passes for
  // the new one.
  left_ = m;
  taps_.clear();
  taps_.add({"start again with RESTART", "FailedRestart",
             [this](Bot& b) {
               CustomGameManager* now = CustomGameManager::Instance.get(b.engine());
               return now && now != left_.get();
             },
             2.0, kSceneWait});
  taps_.start(bot);
  stage_ = Stage::Restarting;
  return BotStatus::running();
}

BotStatus FailuresTask::tick(Bot& bot) {
  switch (stage_) {
    case Stage::Starting:
      return startPath(bot);
    case Stage::Playing: {
      const BotStatus s = child_->tick(bot);
      return s.done() ? endPath(bot, s) : s;
    }
    case Stage::Restarting: {
      const BotStatus s = taps_.tick(bot);
      if (s.state == BotStatus::State::Failed) {
        rows_.back().reason += "; then " + s.reason;
        // Without a new scene the remaining paths are not tried; finish counts them as not ended
        // as meant.
        return finish(bot);
      }
      if (s.state == BotStatus::State::Succeeded) stage_ = Stage::Starting;
      return BotStatus::running();
    }
  }
  return BotStatus::running();
}

BotStatus FailuresTask::finish(Bot& bot) {
  TextTable table({"failure", "mission", "result", "game s", "cash before", "cash after"});
  int wrong = 0;
  for (const Row& r : rows_) {
    table.add({r.path.kind, std::to_string(r.path.mission), r.result,
               fmt::format("{:.1f}", r.seconds), std::to_string(r.cashBefore),
               std::to_string(r.cashAfter)});
    if (r.result != "failed as meant") ++wrong;
  }
  bot.say("failures: table");
  for (const std::string& line : table.lines()) bot.say("failures: | " + line);
  bot.say("failures: end of table");
  // Unplayed paths count as wrong: with three of four played and one of those wrong, the report
  // says 1 + (4 - 3) = 2 of 4.
  const size_t played = rows_.size();
  if (wrong == 0 && played == paths().size())
    return BotStatus::succeeded(
        fmt::format("failures: all {} ways of losing a mission ended it as meant", played));
  std::string why = fmt::format("failures: {} of {} did not end as meant",
                                wrong + (paths().size() - played), paths().size());
  for (const Row& r : rows_)
    if (r.result != "failed as meant") why += fmt::format("; {}: {}", r.path.kind, r.reason);
  return BotStatus::failed(why);
}

std::string FailuresTask::progress(Bot& bot) const {
  if (current_ >= paths().size()) return "done";
  const Path& path = paths()[current_];
  // There is no child while restarting, so the taps report instead; current_ already points to the
  // path that comes next.
  const std::string detail = child_ ? child_->progress(bot) : taps_.progress();
  return fmt::format("{} in mission {}: {}", path.kind, path.mission, detail);
}

}  // namespace bot
