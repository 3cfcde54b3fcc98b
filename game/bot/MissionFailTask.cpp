#include "game/bot/MissionFailTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/InstantiateTest.h"
#include "kits/shooter/Health.h"

namespace bot {
namespace {

void add(MissionFailTask::Kind kind, const char* name, std::initializer_list<int> missions,
         const char* how) {
  for (int n : missions)
    BotTaskRegistry::instance().add(
        fmt::format("fail:{}:{}", name, n), fmt::format("accept mission {} and fail it: {}", n, how),
        [kind, n](const BotTaskArgs&) { return std::make_unique<MissionFailTask>(kind, n); });
}

// Countdowns run in the timed missions; gangsters stand in the kill missions; the police come
// in every on-foot mission.
const bool registered = [] {
  add(MissionFailTask::Kind::Countdown, "countdown", {1, 6}, "the countdown runs out");
  add(MissionFailTask::Kind::Death, "death", {4, 5, 6, 7}, "the gangsters kill the player");
  add(MissionFailTask::Kind::Arrest, "arrest", {1, 4, 5, 6, 7}, "a police car arrests the player");
  return true;
}();

const char* kindName(MissionFailTask::Kind k) {
  switch (k) {
    case MissionFailTask::Kind::Countdown: return "countdown";
    case MissionFailTask::Kind::Death: return "death";
    case MissionFailTask::Kind::Arrest: return "arrest";
  }
  return "";
}

}  // namespace

BotStatus MissionFailTask::accepted(Bot& bot) {
  CustomGameManager* m = manager(bot);
  std::string why;
  switch (kind_) {
    case Kind::Countdown:
      if (!m->timerStart)
        return BotStatus::failed(fmt::format("mission {}: no countdown runs", mission()));
      bot.say(fmt::format("mission {}: waiting out {:.0f} s", mission(), m->TotalGameTime));
      return BotStatus::running();
    case Kind::Death: {
      engine::GameObject* gang = m->MissionStartObject.size() > static_cast<size_t>(mission())
                                     ? m->MissionStartObject[static_cast<size_t>(mission())].get()
                                     : nullptr;
      if (!gang) return BotStatus::failed(fmt::format("mission {}: no gang", mission()));
      target_ = gang;
      if (!walkTo(bot, gang->transform().position(), why))
        return BotStatus::failed(fmt::format("mission {}: to the gang: {}", mission(), why));
      return BotStatus::running();
    }
    case Kind::Arrest: {
      // What a killing in the street does (the pedestrian's death calls the police on the
      // player): the player's police caller places a car on the ring round the player.
      engine::GameObject* player = bot.player();
      auto* caller = player ? player->getComponentInParent<InstantiateTest>() : nullptr;
      if (!caller) return BotStatus::failed(fmt::format("mission {}: no police caller", mission()));
      engine::GameObject* car = caller->placePoliceCar();
      if (!car) return BotStatus::failed(fmt::format("mission {}: no police car came", mission()));
      target_ = car;
      const engine::Vector3 p = car->transform().position();
      bot.say(fmt::format("mission {}: a police car stands at ({:.0f}, {:.0f}, {:.0f})", mission(),
                          p.x, p.y, p.z));
      if (!walkTo(bot, p, why))
        return BotStatus::failed(fmt::format("mission {}: to the police car: {}", mission(), why));
      return BotStatus::running();
    }
  }
  return BotStatus::running();
}

BotStatus MissionFailTask::play(Bot& bot) {
  if (kind_ == Kind::Countdown || !walking()) {
    bot.stopMoving();
    return BotStatus::running();
  }
  std::string why;
  // Arrived next to the gang or the car: stay there and let it happen.
  if (walkStep(bot, why) == NavWalker::Progress::Stuck && kind_ == Kind::Arrest) bot.stopMoving();
  return BotStatus::running();
}

bool MissionFailTask::expected(Bot& bot, std::string& result) {
  CustomGameManager* m = manager(bot);
  if (m->outcome() != CustomGameManager::Outcome::Failed) {
    result = fmt::format("completed instead of failed by {}", kindName(kind_));
    return false;
  }
  const engine::GameObject* player = bot.player();
  const auto* health = player ? player->getComponent<shooter::Health>() : nullptr;
  const bool dead = health && health->isDead();
  const engine::GameObject* arrested = m->arrestedAnim.get();
  const bool wasArrested = arrested && arrested->activeSelf();
  bool ok = false;
  switch (kind_) {
    case Kind::Countdown: ok = m->TotalGameTime < 0 && !dead && !wasArrested; break;
    case Kind::Death: ok = dead && !wasArrested; break;
    case Kind::Arrest: ok = wasArrested && !dead; break;
  }
  const char* cause = wasArrested ? "arrest" : dead ? "death" : m->TotalGameTime < 0 ? "countdown" : "unknown";
  result = ok ? fmt::format("failed by {}", cause)
              : fmt::format("failed by {} instead of {}", cause, kindName(kind_));
  return ok;
}

}  // namespace bot
