/*
 * Steps an enemy through patrol, chase, attack and death once per frame. The update refreshes
 * sight on a timer, then picks chase or patrol from the last result and from how long ago the
 * target was noticed. Both move through goTo and halt, which share a remembered destination to
 * limit path requests. Damage and death arrive from Health as events outside that loop, and Dead
 * is never left. The awake step must come first, since it finds or adds the components and
 * subscribes to those events.
 */
#include "kits/shooter/EnemyController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "kits/shooter/CharacterAnimation.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ShootingWeapon.h"

SKYWAY_REGISTER_AS(shooter::EnemyController, "shooter.EnemyController");

namespace shooter {

namespace math = engine::math;
using engine::Vector3;

namespace {
using engine::math::flat;
// How far the player may move before the chase asks the agent for a new path.
constexpr float kRepathDistance = 1.0f;
// In seconds. Passing either limit is enough for a new path: a goal that moved 1.5 m gets one on
// the next call, one that moved 0.4 m waits until the 0.5 s are over.
constexpr double kRepathInterval = 0.5;
}  // namespace

// The first perception delay depends on the instance id: with an interval of 0.2 and id 150, 150 %
// 97 is 53, so the first check comes after about 0.11 s.
void EnemyController::awake() {
  agent_ = getComponent<engine::NavMeshAgent>();
  if (!agent_) agent_ = gameObject().addComponent<engine::NavMeshAgent>();
  health_ = getComponent<Health>();
  if (!health_) health_ = gameObject().addComponent<Health>();
  if (!weapon) weapon = getComponentInChildren<ShootingWeapon>(true);
  animator_ = CharacterAnimation::ensure(gameObject());
  // Both handlers capture a raw pointer to this component, so they are registered under it as key
  // and onDestroy removes them by that key.
  health_->onReceiveDamage.subscribe([this](const Damage& d) { onDamaged(d); }, this);
  health_->onDead.subscribe([this](engine::GameObject&) { die(); }, this);
  // Spread the perception checks of a crowd over the interval instead of all in one frame.
  nextPerception_ = perceptionInterval * static_cast<float>(instanceId() % 97) / 97.0f;
}

// Health::awake marks a saved health of 0 as dead without raising onDead, so the subscription
// would not report it.
void EnemyController::start() {
  if (health_ && health_->isDead()) die();
}

void EnemyController::onEnable() {
  if (agent_ && !isDead()) agent_->setIsStopped(false);
}

void EnemyController::onDisable() {
  if (agent_) {
    agent_->resetPath();
    agent_->setIsStopped(true);
  }
  // A point this far away makes the next goTo pass its distance test. Otherwise an enemy enabled
  // again within the repath interval could keep its old goal and get no path for it.
  lastDestination_ = Vector3{1e9f};
}

void EnemyController::onDestroy() {
  if (Health* h = health_.get()) {
    h->onReceiveDamage.unsubscribeKey(this);
    h->onDead.unsubscribeKey(this);
  }
}

// The tag search runs only while no target is held, and repeats on the next call if it found
// nothing. A target set in the scene takes precedence over the tag.
engine::GameObject* EnemyController::findTarget() {
  if (!target && !targetTag.empty()) target = gameObject().engine().findWithTag(targetTag);
  return target.get();
}

bool EnemyController::lineOfSight(const Vector3& from, engine::GameObject& t) const {
  auto* world = engine::PhysicsWorld::current();
  if (!world) return false;
  const Vector3 to = t.transform().position() + math::kUp * targetHeight;
  const Vector3 d = to - from;
  const float len = glm::length(d);
  if (len < 1e-4f) return true;
  engine::RaycastHit hit;
  const engine::Rigidbody* self = getComponent<engine::Rigidbody>();
  // A ray that meets nothing counts as a clear view, so a target whose own collider is outside
  // sightMask can still be seen.
  if (!world->raycast(from, d, len, static_cast<uint32_t>(sightMask),
                      engine::QueryTriggerInteraction::Ignore, &hit, self))
    return true;
  // Meeting the target itself is seeing it.
  const engine::Transform& ht = hit.collider->transform();
  // A collider on a child, such as a limb, also counts as the target.
  return &ht == &t.transform() || ht.isChildOf(t.transform());
}

bool EnemyController::perceive() {
  // Cleared first, so each early return below means not seen. The last sighting's time and place
  // stay as they were, and the chase runs on them.
  seen_ = false;
  engine::GameObject* t = findTarget();
  if (!t || !t->activeInHierarchy()) return false;
  if (Health* th = t->getComponent<Health>(); th && th->isDead()) return false;
  const Vector3 eye = transform().position() + math::kUp * eyeHeight;
  const Vector3 toTarget = t->transform().position() - transform().position();
  const float dist = glm::length(toTarget);
  if (dist > detectRange) return false;
  // Closer than this the viewing angle is ignored, but the line of sight is still required.
  if (dist > closeSenseRange) {
    const Vector3 f = flat(toTarget);
    // The field of view is a full angle, so 160 allows 80 degrees to either side. A target
    // straight above or below has no flat direction to measure and passes.
    if (math::sqrMagnitude(f) > 1e-6f &&
        math::angle(flat(transform().forward()), f) > fieldOfView * 0.5f)
      return false;
  }
  if (!lineOfSight(eye, *t)) return false;
  seen_ = true;
  lastSeen_ = engine::Time::time();
  lastKnown_ = t->transform().position();
  return true;
}

void EnemyController::onDamaged(const Damage& damage) {
  if (isDead()) return;
  // Hurt: it knows where the shot came from and goes after the shooter.
  alerted_ = true;
  // Counts as a sighting although seen_ stays unchanged, so the update goes on chasing towards
  // lastKnown_ until loseTargetTime has passed.
  lastSeen_ = engine::Time::time();
  if (engine::GameObject* s = damage.sender.get()) {
    lastKnown_ = s->transform().position();
    if (!target && s->compareTag(targetTag)) target = s;
  } else if (engine::GameObject* t = findTarget()) {
    lastKnown_ = t->transform().position();
  }
  if (state_ == EnemyState::Patrol) state_ = EnemyState::Chase;
}

void EnemyController::die() {
  // Both start and the Health event can lead here; this guard keeps the death events and the
  // removal to one run.
  if (state_ == EnemyState::Dead) return;
  state_ = EnemyState::Dead;
  seen_ = false;
  // Must come before the agent is disabled, because halt skips a disabled agent.
  halt();
  if (agent_) agent_->setEnabled(false);
  // A handler of either event may destroy this enemy, so the reference is tested again before
  // members are used.
  const engine::Ref<EnemyController> self(this);
  onDead.raise(*this);
  if (self && health_) ShooterHooks::current().onEnemyDead.raise(*health_);
  if (self) engine::Object::destroy(&gameObject(), removeAfterDeath);
}

void EnemyController::halt() {
  if (engine::NavMeshAgent* a = agent_.get(); a && a->enabled()) {
    a->resetPath();
    a->setIsStopped(true);
  }
  lastDestination_ = Vector3{1e9f};
}

void EnemyController::goTo(const Vector3& point, float speed) {
  engine::NavMeshAgent* a = agent_.get();
  if (!a || !a->enabled()) return;
  // Speed and the stop flag are written before the early return below, so a change of pace takes
  // effect without a new path.
  a->speed = speed;
  a->setIsStopped(false);
  const double now = engine::Time::time();
  if (glm::length(point - lastDestination_) < kRepathDistance && now < nextRepath_) return;
  // A refused destination is not remembered, so it does not hold back the next request.
  if (a->setDestination(point)) {
    lastDestination_ = point;
    nextRepath_ = now + kRepathInterval;
  }
}

void EnemyController::faceTowards(const Vector3& point, float dt) {
  const Vector3 f = flat(point - transform().position());
  if (math::sqrMagnitude(f) < 1e-6f) return;
  const engine::Quaternion want = math::lookRotation(math::normalized(f));
  transform().setRotation(math::rotateTowards(transform().rotation(), want, turnSpeed * dt));
}

void EnemyController::tryShoot(engine::GameObject& t) {
  ShootingWeapon* w = weapon.get();
  if (!w || !w->canShoot()) return;
  const Vector3 aim = t.transform().position() + math::kUp * targetHeight;
  const Vector3 toAim = flat(aim - transform().position());
  // Compared on the flat directions, so a target on higher or lower ground does not block the
  // shot.
  if (math::sqrMagnitude(toAim) > 1e-6f &&
      math::angle(flat(transform().forward()), toAim) > aimTolerance)
    return;
  // The direction is taken from the muzzle rather than the body, so the unscattered line passes
  // through the aim point.
  const Vector3 from = w->muzzlePosition();
  const Vector3 dir = ShootingWeapon::scatter(math::normalized(aim - from), aimSpread);
  if (w->shoot(from, dir, &gameObject()))
    CharacterAnimation::setTrigger(animator_.get(), AnimParams::kShoot);
}

void EnemyController::patrol(float dt) {
  if (patrolPoints.empty()) {
    halt();
    return;
  }
  // The point list is public and may have shrunk since the last frame, so the index is brought
  // back into range before use.
  patrolIndex_ %= patrolPoints.size();
  const Vector3 point = patrolPoints[patrolIndex_];
  if (math::distance(flat(point), flat(transform().position())) <= 0.5f) {
    halt();
    waited_ += dt;
    if (waited_ >= patrolWaitTime) {
      waited_ = 0;
      // Wraps to the first point: with three points, index 2 is followed by 0.
      patrolIndex_ = (patrolIndex_ + 1) % patrolPoints.size();
    }
    return;
  }
  goTo(point, patrolSpeed);
}

// With the default distances and the target in sight, at 7 m the enemy stands and shoots, at 15 m
// it closes in while facing and shooting, and at 22 m it only runs.
void EnemyController::chase(engine::GameObject& t, float dt) {
  const Vector3 at = t.transform().position();
  const float dist = math::distance(flat(at), flat(transform().position()));
  if (seen_ && dist <= keepDistance) {
    state_ = EnemyState::Attack;
    halt();
    faceTowards(at, dt);
  } else {
    state_ = EnemyState::Chase;
    goTo(seen_ ? at : lastKnown_, chaseSpeed);
    if (seen_ && dist <= shootRange) faceTowards(at, dt);
  }
  if (seen_ && dist <= shootRange) tryShoot(t);
}

void EnemyController::update() {
  if (isDead()) return;
  const float dt = engine::Time::deltaTime();
  nextPerception_ -= dt;
  if (nextPerception_ <= 0) {
    // Adding the interval keeps the rhythm: a timer at -0.03 becomes 0.17. After a long frame it
    // could still be negative, as -0.45 becomes -0.25, and the next line then restarts it at the
    // full interval.
    nextPerception_ += perceptionInterval;
    if (nextPerception_ <= 0) nextPerception_ = perceptionInterval;
    perceive();
  }
  engine::GameObject* t = findTarget();
  const bool remembering = engine::Time::time() - lastSeen_ <= loseTargetTime;
  // A patrolling enemy needs a sighting or an alert to begin; one already in pursuit continues on
  // memory alone.
  if (t && (seen_ || ((alerted_ || state_ != EnemyState::Patrol) && remembering))) {
    // Tested every frame because seen_ can be as old as the last perception check.
    if (Health* th = t->getComponent<Health>(); th && th->isDead()) {
      state_ = EnemyState::Patrol;
      alerted_ = false;
      patrol(dt);
      return;
    }
    chase(*t, dt);
    return;
  }
  // Lost it: back to the rounds.
  if (state_ != EnemyState::Patrol) {
    state_ = EnemyState::Patrol;
    alerted_ = false;
    lastDestination_ = Vector3{1e9f};
  }
  patrol(dt);
}

void EnemyController::describe(engine::Fields& f) {
  f("patrolPoints", patrolPoints)("patrolWaitTime", patrolWaitTime)("patrolSpeed", patrolSpeed)(
      "chaseSpeed", chaseSpeed)("detectRange", detectRange)("fieldOfView", fieldOfView)(
      "closeSenseRange", closeSenseRange)("shootRange", shootRange)("keepDistance", keepDistance)(
      "aimSpread", aimSpread)("aimTolerance", aimTolerance)("eyeHeight", eyeHeight)(
      "targetHeight", targetHeight)("turnSpeed", turnSpeed)(
      "perceptionInterval", perceptionInterval)("loseTargetTime", loseTargetTime)(
      "removeAfterDeath", removeAfterDeath)("sightMask", sightMask)("targetTag", targetTag)(
      "target", target)("weapon", weapon);
}

}  // namespace shooter
