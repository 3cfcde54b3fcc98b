/*
 * Fights a list of enemies gathered once in begin, taking the nearest one still standing each
 * tick. With the target in range and a clear line from both camera and gun, the bot stands, aims
 * and pulls the trigger; otherwise it walks toward the target on a path that is planned again as
 * time passes. The target's health links the two: when firing takes nothing off it for a while,
 * approachUntil_ is pushed ahead and the walking branch holds until then. Enemies that appear
 * after begin are not in the list and do not count.
 */
#include "game/bot/FightTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShootingWeapon.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "fight", "kill the enemies of the arena (--target names the arena, default \"TestArena\")",
    [](const BotTaskArgs& args) { return std::make_unique<FightTask>(args.target); });

// Climbs from `t` through its parents, so a hit on a child's collider counts for the whole object.
// A null `t` gives false.
bool inTree(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

using engine::math::flatDistance;

}  // namespace

// An enemy without a Health component counts as down only when it is gone or inactive.
bool FightTask::isDown(const engine::GameObject* enemy) {
  if (!enemy || !enemy->activeInHierarchy()) return true;
  const auto* health = enemy->getComponent<shooter::Health>();
  return health && health->isDead();
}

engine::Vector3 FightTask::aimPoint(const engine::GameObject& enemy) {
  // The middle of its body: the centre of its colliders' bounds, its position without any.
  bool any = false;
  engine::Bounds b;
  for (auto* c : enemy.getComponentsInChildren<engine::Collider>()) {
    if (!c->enabled() || c->isTrigger()) continue;
    // The first collider replaces the default bounds instead of extending them, so they have no
    // part in the result. A body from 0 to 1.2 m and a head from 1.2 to 1.8 m give a centre at 0.9
    // m.
    if (!any)
      b = c->bounds();
    else
      b.encapsulate(c->bounds());
    any = true;
  }
  return any ? b.center : enemy.transform().position();
}

int FightTask::standingCount() const {
  int n = 0;
  for (const auto& e : enemies_) n += isDown(e.get()) ? 0 : 1;
  return n;
}

// Nearest in a straight line, not along the walking path. The strict comparison keeps the earlier
// enemy on a tie, and without a player all distances are 0, so the first one standing is returned.
engine::GameObject* FightTask::nearestStanding(Bot& bot) const {
  engine::GameObject* p = bot.player();
  engine::GameObject* best = nullptr;
  float bestDistance = 0;
  for (const auto& e : enemies_) {
    if (isDown(e.get())) continue;
    const float d =
        p ? engine::math::distance(p->transform().position(), e->transform().position()) : 0.0f;
    if (!best || d < bestDistance) best = e.get(), bestDistance = d;
  }
  return best;
}

// Goes through the hits in the order raycastAll returns them, skips the player's own colliders and
// lets the first other hit decide: a wall there means false even if the enemy comes later.
// Triggers are ignored, as they are in aimPoint.
bool FightTask::lineHits(Bot& bot, const engine::Vector3& from, const engine::Vector3& direction,
                         float length, const engine::GameObject& enemy) const {
  engine::GameObject* p = bot.player();
  for (const auto& hit :
       engine::Physics::raycastAll(from, direction, length, engine::Physics::kDefaultRaycastLayers,
                                   engine::QueryTriggerInteraction::Ignore)) {
    const engine::Transform* t = hit.collider ? &hit.collider->transform() : hit.transform;
    if (p && inTree(t, *p)) continue;
    return inTree(t, enemy);
  }
  return false;
}

float FightTask::healthOf(const engine::GameObject& enemy) {
  const auto* health = enemy.getComponent<shooter::Health>();
  return health ? health->currentHealth : 0.0f;
}

bool FightTask::gunClear(Bot& bot, const engine::GameObject& enemy) const {
  engine::GameObject* p = bot.player();
  const auto* gun = p ? p->getComponentInChildren<shooter::ShootingWeapon>() : nullptr;
  // Without a gun there is no muzzle line to judge, so this check does not hold the bot back.
  if (!gun) return true;
  const engine::Vector3 from = gun->muzzlePosition(), to = aimPoint(enemy);
  const float length = engine::math::distance(from, to);
  // The extra metre carries the ray past the aim point, which may lie inside the body. Under a
  // millimetre there is no useful direction to cast along.
  return length < 1e-3f || lineHits(bot, from, to - from, length + 1.0f, enemy);
}

bool FightTask::inSight(Bot& bot, const engine::GameObject& enemy) const {
  const engine::Transform* cam = bot.camera();
  // Unlike the gun check, a missing camera or player means not in sight, so the bot does not open
  // fire.
  if (!cam || !bot.player()) return false;
  const engine::Vector3 from = cam->position(), to = aimPoint(enemy);
  const float length = engine::math::distance(from, to);
  if (length < 1e-3f) return true;
  return lineHits(bot, from, to - from, length + 1.0f, enemy);
}

BotStatus FightTask::begin(Bot& bot) {
  engine::Engine& engine = bot.engine();
  const std::string arenaName = arena_.empty() ? kDefaultArena : arena_;
  engine::GameObject* arena = engine.findObject(arenaName);
  // Only an arena asked for by name has to exist.
  if (!arena && !arena_.empty())
    return BotStatus::failed(fmt::format("fight: no object named \"{}\"", arena_));
  if (!bot.player())
    return BotStatus::failed(
        fmt::format("fight: there is no object tagged \"{}\"", Bot::kPlayerTag));
  for (engine::GameObject* e : engine.findObjectsWithTag(kEnemyTag)) {
    if (arena && flatDistance(e->transform().position(), arena->transform().position()) >
                     settings_.arenaRadius)
      continue;
    enemies_.emplace_back(e);
  }
  if (enemies_.empty())
    return BotStatus::failed(fmt::format(
        "fight: no objects tagged \"{}\"{}", kEnemyTag,
        arena ? fmt::format(" within {:.0f} m of \"{}\"", settings_.arenaRadius, arenaName)
              : std::string()));
  startTime_ = bot.time();
  bot.say(fmt::format("fight: {} enemies{}", enemies_.size(),
                      arena ? fmt::format(" in \"{}\"", arenaName) : std::string()));
  return BotStatus::running();
}

BotStatus FightTask::tick(Bot& bot) {
  engine::GameObject* p = bot.player();
  const int standing = standingCount();
  const size_t down = enemies_.size() - static_cast<size_t>(standing);
  // Reports once per change, so two enemies falling in the same frame give a single line.
  if (down != downReported_) {
    downReported_ = down;
    bot.say(fmt::format("fight: {} of {} down at {:.1f} s", down, enemies_.size(),
                        bot.time() - startTime_));
  }
  // Tested before victory, so dying in the same frame as the last enemy is still a failure.
  if (bot.playerDead())
    return BotStatus::failed(
        fmt::format("fight: the player died with {} of {} enemies down", down, enemies_.size()));
  // The trigger and the movement are let go first, as no further tick of this task will do it.
  if (standing == 0) {
    bot.setFire(false);
    bot.stopMoving();
    return BotStatus::succeeded(
        fmt::format("fight: all {} enemies down in {:.1f} s, {} trigger pulls", enemies_.size(),
                    bot.time() - startTime_, pulls_));
  }

  engine::GameObject* enemy = nearestStanding(bot);
  // A new target makes the old path useless; clearing walking_ and lastPlan_ forces a new plan the
  // next time the bot has to walk.
  if (current_.get() != enemy) {
    current_.reset(enemy);
    walking_ = false;
    lastPlan_ = -1e9;
  }
  const float distance =
      engine::math::distance(p->transform().position(), enemy->transform().position());
  const double now = bot.time();
  // The range comes first so that the raycasts are skipped for enemies too far away.
  // approachUntil_ starts at -1 and therefore does not hold back the first shots.
  const bool visible = distance <= settings_.engageRange && inSight(bot, *enemy) &&
                       gunClear(bot, *enemy) && now >= approachUntil_;

  if (visible) {
    // Shots that do not tell (cover the bot cannot see, a spread too wide at this range): go
    // closer for a while, as a player would after watching the sparks fly off a wall.
    const float health = healthOf(*enemy);
    // The clock restarts when a bout of firing begins and whenever health drops. Firing from 10 s
    // with no loss of health until 12.1 s exceeds the default 2 s, so the bot walks until 14.1 s.
    if (!firing_ || health < lastHealth_) lastEffect_ = now;
    firing_ = true;
    lastHealth_ = health;
    if (now - lastEffect_ > settings_.noEffectSeconds) {
      approachUntil_ = now + settings_.approachSeconds;
      // Ending the bout here gives the next one its full time before it is judged.
      firing_ = false;
      walking_ = false;
    }
  } else {
    firing_ = false;
  }

  // approachUntil_ may have been moved just above, after `visible` was worked out, so it is
  // checked again; otherwise this frame would still go to firing.
  if (visible && now >= approachUntil_) {
    bot.stopMoving();
    walking_ = false;
    bot.aimAt(aimPoint(*enemy), settings_.aimTolerance);
    // Fire once the crosshair, the camera's centre ray, is on the enemy: what a player sees.
    const engine::Transform* cam = bot.camera();
    // The ray follows where the camera points now, not where it was told to aim, so nothing is
    // fired while it is still turning. It reaches twice the engage range, 50 m by default.
    const bool onTarget =
        cam && lineHits(bot, cam->position(), cam->forward(), settings_.engageRange * 2, *enemy);
    // Pressed every other frame: a single-shot weapon needs each press, an automatic one
    // still fires at its own rate.
    const bool press = onTarget && !fireHeld_;
    // Three frames on target give press, release, press, and so two pulls.
    if (press) ++pulls_;
    fireHeld_ = press;
    bot.setFire(press);
    return BotStatus::running();
  }

  // Lets go of the trigger before walking and makes the next bout start with a new press.
  fireHeld_ = false;
  bot.setFire(false);
  // Face the way the player walks, so the enemy comes into view as soon as it is in range.
  bot.aimAt(aimPoint(*enemy), settings_.aimTolerance);
  // Plans at once for a new target or after a stand, and otherwise once per replan interval. A
  // plan that cannot be made ends the task without another try.
  if (!walking_ || bot.time() - lastPlan_ >= settings_.replanSeconds) {
    std::string why;
    walking_ = walker_.start(bot, enemy->transform().position(), why);
    lastPlan_ = bot.time();
    if (!walking_)
      return BotStatus::failed(fmt::format("fight: to \"{}\": {}", enemy->name(), why));
  }
  std::string why;
  // Only being stuck fails the task; after any other progress the next tick judges range and sight
  // afresh.
  if (walker_.step(bot, why) == NavWalker::Progress::Stuck)
    return BotStatus::failed(fmt::format("fight: to \"{}\": {}", enemy->name(), why));
  return BotStatus::running();
}

std::string FightTask::progress(Bot& bot) const {
  engine::GameObject* p = bot.player();
  std::string where;
  // The distance is left out when there is no player or no target has been chosen yet.
  if (p && current_)
    where = fmt::format(
        ", {:.1f} m from \"{}\"",
        engine::math::distance(p->transform().position(), current_->transform().position()),
        current_->name());
  return fmt::format("{} of {} enemies standing{}", standingCount(), enemies_.size(), where);
}

}  // namespace bot
