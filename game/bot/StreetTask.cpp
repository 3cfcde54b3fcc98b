#include "game/bot/StreetTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/characters/AICharacterControl.h"
#include "game/missions/CustomGameManager.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "street", "shoot a pedestrian, bring the police and be arrested by their car",
    [](const BotTaskArgs&) { return std::make_unique<StreetTask>(); });

bool inTree(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

engine::Vector3 chest(const engine::GameObject& g) {
  return g.transform().position() + engine::Vector3(0, 1.2f, 0);
}

bool arrested() {
  CustomGameManager* m = CustomGameManager::Instance.get();
  return m && m->outcome() == CustomGameManager::Outcome::Failed;
}

}  // namespace

AICharacterControl* StreetTask::nearestPedestrian(Bot& bot) const {
  engine::GameObject* p = bot.player();
  AICharacterControl* best = nullptr;
  float bestDistance = 0;
  for (AICharacterControl* c : bot.engine().findObjectsOfType<AICharacterControl>()) {
    if (c->isDead() || !c->isActiveAndEnabled()) continue;
    const float d = engine::math::distance(p->transform().position(), c->transform().position());
    if (!best || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

bool StreetTask::clearShot(Bot& bot, const engine::GameObject& target) const {
  const engine::Transform* cam = bot.camera();
  engine::GameObject* p = bot.player();
  if (!cam || !p) return false;
  const engine::Vector3 from = cam->position();
  const engine::Vector3 to = chest(target);
  for (const auto& hit : engine::Physics::raycastAll(
           from, to - from, engine::math::distance(from, to) + 1.0f,
           engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
    const engine::Transform* t = hit.collider ? &hit.collider->transform() : hit.transform;
    if (inTree(t, *p)) continue;
    return inTree(t, target);
  }
  return false;
}

BotStatus StreetTask::begin(Bot& bot) {
  if (!bot.player())
    return BotStatus::failed(
        fmt::format("street: there is no object tagged \"{}\"", Bot::kPlayerTag));
  if (!CustomGameManager::Instance.get())
    return BotStatus::failed("street: the scene has no mission manager to arrest the player");
  startTime_ = bot.time();
  return BotStatus::running();
}

BotStatus StreetTask::walkTo(Bot& bot, const engine::Vector3& where, double replan) {
  if (!walking_ || bot.time() - lastPlan_ >= replan) {
    std::string why;
    walking_ = walker_.start(bot, where, why);
    lastPlan_ = bot.time();
    if (!walking_) return BotStatus::failed("street: " + why);
  }
  std::string why;
  if (walker_.step(bot, why) == NavWalker::Progress::Stuck)
    return BotStatus::failed("street: " + why);
  return BotStatus::running();
}

BotStatus StreetTask::hunt(Bot& bot) {
  AICharacterControl* victim = victim_.get();
  // A brain that died removes itself at the end of its frame; its body stays a while.
  const bool fell = (victim && victim->isDead()) || (!victim && victimBody_);
  if (fell) {
    bot.setFire(false);
    bot.stopMoving();
    downAt_ = bot.time();
    bot.say(fmt::format("street: \"{}\" shot down at {:.1f} s with {} shots", victimBody_->name(),
                        bot.time() - startTime_, shots_));
    phase_ = Phase::ToThePolice;
    walking_ = false;
    return BotStatus::running();
  }
  if (!victim) {
    victim = nearestPedestrian(bot);
    if (!victim) {
      bot.stopMoving();
      return BotStatus::running();  // the spawner fills the street in a moment
    }
    victim_.reset(victim);
    victimBody_.reset(&victim->gameObject());
    walking_ = false;
    bot.say(fmt::format("street: after \"{}\", {:.0f} m away", victim->name(),
                        engine::math::distance(bot.player()->transform().position(),
                                               victim->transform().position())));
  }
  const engine::GameObject& target = victim->gameObject();
  const float distance =
      engine::math::distance(bot.player()->transform().position(), target.transform().position());
  bot.aimAt(chest(target), 0.5f);
  if (distance <= kEngageRange && clearShot(bot, target)) {
    bot.stopMoving();
    walking_ = false;
    const engine::Transform* cam = bot.camera();
    bool onTarget = false;
    if (cam)
      for (const auto& hit : engine::Physics::raycastAll(
               cam->position(), cam->forward(), kEngageRange * 2,
               engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
        const engine::Transform* t = hit.collider ? &hit.collider->transform() : hit.transform;
        if (inTree(t, *bot.player())) continue;
        onTarget = inTree(t, target);
        break;
      }
    const bool press = onTarget && !fireHeld_;
    shots_ += press ? 1 : 0;
    fireHeld_ = press;
    bot.setFire(press);
    return BotStatus::running();
  }
  fireHeld_ = false;
  bot.setFire(false);
  return walkTo(bot, target.transform().position(), 1.0);
}

BotStatus StreetTask::toThePolice(Bot& bot) {
  if (arrested()) {
    bot.stopMoving();
    phase_ = Phase::Arrested;
    return BotStatus::succeeded(
        fmt::format("street: arrested by the police car {:.1f} s after the pedestrian fell",
                    bot.time() - downAt_));
  }
  if (!police_) {
    engine::GameObject* car = bot.engine().findWithTag(kPoliceTag);
    if (!car) {
      if (bot.time() - downAt_ > 5.0) return BotStatus::failed("street: no police car came");
      return BotStatus::running();
    }
    // The car's root carries the body; its arrest zone is a child with the same tag.
    while (car->parentObject() && car->parentObject()->compareTag(kPoliceTag))
      car = car->parentObject();
    police_.reset(car);
    bot.say(fmt::format(
        "street: a police car at {:.0f} m",
        engine::math::distance(bot.player()->transform().position(), car->transform().position())));
  }
  bot.aimAt(police_->transform().position() + engine::Vector3(0, 1, 0), 2.0f);
  return walkTo(bot, police_->transform().position(), 2.0);
}

BotStatus StreetTask::tick(Bot& bot) {
  if (bot.playerDead()) return BotStatus::failed("street: the player died");
  switch (phase_) {
    case Phase::Hunting:
      if (arrested()) return BotStatus::failed("street: the mission failed before any crime");
      return hunt(bot);
    case Phase::ToThePolice:
      return toThePolice(bot);
    case Phase::Arrested:
      break;
  }
  return BotStatus::running();
}

std::string StreetTask::progress(Bot& bot) const {
  engine::GameObject* p = bot.player();
  switch (phase_) {
    case Phase::Hunting:
      if (victim_ && p)
        return fmt::format(
            "hunting \"{}\", {:.1f} m away, {} shots", victim_->name(),
            engine::math::distance(p->transform().position(), victim_->transform().position()),
            shots_);
      return "looking for a pedestrian";
    case Phase::ToThePolice:
      if (police_ && p)
        return fmt::format(
            "walking to the police car, {:.1f} m away",
            engine::math::distance(p->transform().position(), police_->transform().position()));
      return "waiting for the police car";
    case Phase::Arrested:
      return "arrested";
  }
  return "";
}

}  // namespace bot
