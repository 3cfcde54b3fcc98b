/*
 * Makes a mission fail in one chosen way and checks that it failed for that reason. accepted()
 * sets up what the kind needs: a running countdown, a walk to the gang, a street crime or a walk
 * to the shore. play() then keeps that going and reports only failures, as the end comes from the
 * mission's own outcome. expected() reads the traces left in the scene, such as a dead player or
 * the arrest object, and compares them with kind_.
 */
#include "game/bot/MissionFailTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "engine/physics/Collider.h"
#include "game/characters/waterDamage.h"
#include "game/missions/CustomGameManager.h"
#include "kits/shooter/Health.h"

namespace bot {
namespace {

// Registers one task per mission number, so "arrest" with 4 becomes "fail:arrest:4". kind and n
// are captured by value because the factory outlives this call.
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
  add(MissionFailTask::Kind::Water, "water", {4, 5, 7},
      "the player walks off the shore, out of the area to stay in");
  return true;
}();

// The same words as in the registered task names, used in the result texts; change both together.
const char* kindName(MissionFailTask::Kind k) {
  switch (k) {
    case MissionFailTask::Kind::Countdown: return "countdown";
    case MissionFailTask::Kind::Death: return "death";
    case MissionFailTask::Kind::Arrest: return "arrest";
    case MissionFailTask::Kind::Water: return "water";
  }
  return "";
}

// The area the player must stay in: the collider of the object tagged "water".
engine::Collider* waterBoundary(Bot& bot) {
  // Tagged objects without an enabled collider are passed over; the first that has one is taken.
  for (engine::GameObject* g : bot.engine().findObjectsWithTag("water"))
    if (auto* c = g->getComponent<engine::Collider>(); c && c->isActiveAndEnabled()) return c;
  return nullptr;
}

// False when there is no player or no waterDamage on it, so a missing component never passes for a
// water failure.
bool leftTheWater(Bot& bot) {
  const engine::GameObject* p = bot.player();
  const auto* w = p ? p->getComponent<waterDamage>() : nullptr;
  return w && w->ended();
}

}  // namespace

BotStatus MissionFailTask::accepted(Bot& bot) {
  CustomGameManager* m = manager(bot);
  std::string why;
  switch (kind_) {
    case Kind::Countdown:
      // Without a running timer the bot would stand until the task's time limit, so this fails
      // early.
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
    case Kind::Arrest:
      crime_ = std::make_unique<StreetTask>();
      bot.say(fmt::format("mission {}: a street crime brings the police", mission()));
      // The crime's own first status is handed on, so one that cannot begin ends the task here.
      return crime_->begin(bot);
    case Kind::Water: {
      const engine::Collider* boundary = waterBoundary(bot);
      if (!boundary) return BotStatus::failed(fmt::format("mission {}: no water boundary", mission()));
      // The nearest of the boundary's four sides, and a point a little past it.
      const engine::Bounds b = boundary->bounds();
      const engine::Vector3 at = bot.player()->transform().position();
      // Distances to the low x, high x, low z and high z sides, in the same order as `outward`,
      // since one index picks from both. With bounds from -100 to 100 on both axes and the player
      // at x 90, z 20, the gaps are 190, 10, 120 and 80. Side 1 wins, and the target lies 10 + 6
      // further along x, at 106. On a tie the earlier side is kept.
      const float gaps[4] = {at.x - b.min().x, b.max().x - at.x, at.z - b.min().z, b.max().z - at.z};
      const engine::Vector3 outward[4] = {{-1, 0, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}};
      int side = 0;
      for (int i = 1; i < 4; ++i)
        if (gaps[i] < gaps[side]) side = i;
      // Kept beyond this call: play() steers along it once the walk has ended.
      seaward_ = outward[side];
      const engine::Vector3 target = at + seaward_ * (gaps[side] + kPastTheShore);
      bot.say(fmt::format("mission {}: {:.0f} m to the shore", mission(), gaps[side]));
      toTheShore_ = shore_.start(bot, target, why);
      if (!toTheShore_)
        return BotStatus::failed(fmt::format("mission {}: to the shore: {}", mission(), why));
      return BotStatus::running();
    }
  }
  return BotStatus::running();
}

BotStatus MissionFailTask::play(Bot& bot) {
  if (kind_ == Kind::Arrest && crime_) {
    // The arrest itself ends the run through the mission's outcome; only a crime that goes
    // wrong (no pedestrian falls, no car comes) ends the task here.
    BotStatus s = crime_->tick(bot);
    if (s.state == BotStatus::State::Failed)
      return BotStatus::failed(fmt::format("mission {}: {}", mission(), s.reason));
    // A crime that succeeded also lands here: the task goes on until the mission itself ends.
    return BotStatus::running();
  }
  if (kind_ == Kind::Water) {
    // Past the mesh's edge the walk ends; from there on the player just keeps going out.
    std::string why;
    if (toTheShore_ && shore_.step(bot, why) == NavWalker::Progress::Walking)
      return BotStatus::running();
    // Whatever ended the walk, even getting stuck, the walker is not stepped again and plain
    // steering takes over for good.
    toTheShore_ = false;
    bot.steer(seaward_);
    return BotStatus::running();
  }
  // A countdown needs no movement at all; for a death the player stands still once the walk to the
  // gang is over.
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
  // Checked first, because the traces below say nothing useful about a mission that did not fail.
  if (m->outcome() != CustomGameManager::Outcome::Failed) {
    result = fmt::format("completed instead of failed by {}", kindName(kind_));
    return false;
  }
  const engine::GameObject* player = bot.player();
  const auto* health = player ? player->getComponent<shooter::Health>() : nullptr;
  const bool dead = health && health->isDead();
  const engine::GameObject* arrested = m->arrestedAnim.get();
  // The manager's arrest object being switched on is taken as the sign of an arrest.
  const bool wasArrested = arrested && arrested->activeSelf();
  const bool water = leftTheWater(bot);
  bool ok = false;
  // Each kind demands its own trace and rules out an arrest or a death that is not its own.
  // Countdown is the strictest, since the timer may be below zero when something else ended the
  // mission; a timer at exactly 0 does not count.
  switch (kind_) {
    case Kind::Countdown: ok = m->TotalGameTime < 0 && !dead && !wasArrested && !water; break;
    case Kind::Death: ok = dead && !wasArrested; break;
    case Kind::Arrest: ok = wasArrested && !dead; break;
    case Kind::Water: ok = water && !dead && !wasArrested; break;
  }
  // Several traces can be present at once, so the order decides: a dead player with the timer at
  // -1 is reported as "death". Whenever ok is true, this order names the same kind that was asked
  // for.
  const char* cause = wasArrested            ? "arrest"
                      : dead                 ? "death"
                      : water                ? "water"
                      : m->TotalGameTime < 0 ? "countdown"
                                             : "unknown";
  result = ok ? fmt::format("failed by {}", cause)
              : fmt::format("failed by {} instead of {}", cause, kindName(kind_));
  return ok;
}

}  // namespace bot
