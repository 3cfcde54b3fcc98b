#include "game/bot/MissionTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"

namespace bot {
namespace {

// The missions a player can finish on foot today; the others need a car.
const bool registered = [] {
  for (int n : {1, 4, 5, 6, 7})
    BotTaskRegistry::instance().add(
        fmt::format("mission:{}", n),
        fmt::format("accept mission {} at the mission point and complete it on foot", n),
        [n](const BotTaskArgs&) { return std::make_unique<MissionTask>(n); });
  return true;
}();

}  // namespace

BotStatus MissionTask::accepted(Bot& bot) {
  CustomGameManager* m = manager(bot);
  // Check points first: a mission that has them is won by walking them.
  const MissionPoint* point = MissionPoint::instance.get(bot.engine());
  if (point && point->levelNo == 1 && !point->levelCheckPoints.empty()) {
    plan_ = Plan::CheckPoints;
    bot.say(fmt::format("mission {}: {} check points", mission(), point->levelCheckPoints.size()));
    return BotStatus::running();
  }
  if (CustomGameManager::killTarget(mission()) == 0)
    return BotStatus::failed(
        fmt::format("mission {}: neither gangsters nor on-foot check points to play", mission()));
  plan_ = Plan::Fight;
  engine::GameObject* gang = m->MissionStartObject.size() > static_cast<size_t>(mission())
                                 ? m->MissionStartObject[static_cast<size_t>(mission())].get()
                                 : nullptr;
  if (!gang) return BotStatus::failed(fmt::format("mission {}: no start object", mission()));
  fight_ = std::make_unique<FightTask>(gang->name());
  bot.say(fmt::format("mission {}: {} to kill around \"{}\"", mission(),
                      CustomGameManager::killTarget(mission()), gang->name()));
  return BotStatus::running();
}

engine::GameObject* MissionTask::nextCheckPoint(Bot& bot) const {
  // Only the next check point is shown; the others wait switched off.
  const MissionPoint* point = MissionPoint::instance.get(bot.engine());
  if (!point) return nullptr;
  for (const auto& r : point->levelCheckPoints)
    if (engine::GameObject* g = r.get(); g && g->activeInHierarchy()) return g;
  return nullptr;
}

BotStatus MissionTask::play(Bot& bot) {
  std::string why;
  if (plan_ == Plan::Fight) {
    if (fightDone_) {
      bot.stopMoving();  // the completion follows 3 s after the last kill
      return BotStatus::running();
    }
    // The gangsters come with the accepted mission: look for them a frame later.
    if (!fightStarted_) {
      fightStarted_ = true;
      BotStatus s = fight_->begin(bot);
      if (s.state == BotStatus::State::Failed) return s;
      return BotStatus::running();
    }
    BotStatus s = fight_->tick(bot);
    if (s.state == BotStatus::State::Failed) return s;
    if (s.state == BotStatus::State::Succeeded) {
      bot.say(s.reason);
      fightDone_ = true;
      bot.setFire(false);
    }
    return BotStatus::running();
  }
  engine::GameObject* next = nextCheckPoint(bot);
  if (!next) {
    bot.stopMoving();  // between two check points, or all passed
    return BotStatus::running();
  }
  if (heading_.get() != next || !walking()) {
    heading_ = next;
    if (!walkTo(bot, next->transform().position(), why))
      return BotStatus::failed(fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
  }
  if (walkStep(bot, why) == NavWalker::Progress::Stuck)
    return BotStatus::failed(fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
  return BotStatus::running();
}

bool MissionTask::expected(Bot& bot, std::string& result) {
  const bool completed = manager(bot)->outcome() == CustomGameManager::Outcome::Completed;
  result = completed ? "completed" : "FAILED instead of completed";
  return completed;
}

}  // namespace bot
