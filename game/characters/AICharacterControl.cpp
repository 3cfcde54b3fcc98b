#include "game/characters/AICharacterControl.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/characters/StreetLife.h"
#include "game/characters/WanderTarget.h"
#include "kits/shooter/MeleeHitBox.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/ui/CharacterMover.h"

SKYWAY_REGISTER(AICharacterControl)
    .method("MuckAbout", &AICharacterControl::MuckAbout)
    .method("lookAtDelay", &AICharacterControl::lookAtDelay);

using characters::StreetLife;
using engine::Vector3;
namespace math = engine::math;

namespace {

constexpr const char* kVehicleTag = "Vehicle";
constexpr const char* kHitBoxTag = "Ignore Ragdoll";
constexpr const char* kPlayerTag = "Player";
constexpr const char* kHumanTag = "Human";

// Bullets that hit a "Human" collider of a pedestrian reach OnBulletEffect; one handler per
// engine, added by the first pedestrian that wakes in it.
engine::EngineLocal<bool> kBulletHandlerAdded;

void addBulletHandler(engine::Engine& e) {
  bool& added = kBulletHandlerAdded.get(e);
  if (added) return;
  added = true;
  shooter::ShooterHooks::current().addHitHandler<AICharacterControl>(
      [](AICharacterControl& c, const shooter::ProjectileHit& hit) {
        c.setAttacker(hit.sender);
        c.OnBulletEffect(static_cast<int>(std::lround(hit.damage)), hit.direction);
      },
      kHumanTag);
}

engine::Animator* animatorOf(engine::GameObject& g) {
  auto* a = g.getComponent<engine::Animator>();
  return a && a->controller ? a : nullptr;
}

}  // namespace

void AICharacterControl::describe(engine::Fields& f) {
  Component::describe(f);
  f("agent", agent)("character", character)("playerRoot", playerRoot)("SkinParts", SkinParts)(
      "deathSoundClips", deathSoundClips)("minBoundsPoint", minBoundsPoint)(
      "maxBoundsPoint", maxBoundsPoint)("boundsSize", boundsSize)("findTarget", findTarget)(
      "carOn", carOn)("totalHealth", totalHealth)("currentHealth", currentHealth)(
      "blockTime", blockTime)("bloodParticle", bloodParticle)("DontKillMe", DontKillMe)(
      "isHitted", isHitted)("DeadBody", DeadBody)("ragdollForce", ragdollForce)(
      "coolTime", coolTime)("coolCounter", coolCounter)("isCooled", isCooled);
}

void AICharacterControl::start() {
  engine::Engine& e = gameObject().engine();
  addBulletHandler(e);
  if (!agent) agent = getComponentInChildren<engine::NavMeshAgent>(true);
  if (!character) character = getComponent<ui::CharacterMover>();
  if (engine::NavMeshAgent* a = agent.get()) {
    // The agent plans; the mover writes the position and turns the body.
    a->updatePosition = false;
    a->updateRotation = false;
  } else {
    StreetLife::warnOnce(
        e, "agent:" + name(),
        "AICharacterControl on '" + name() + "' has no navigation agent: it stands");
  }
  if (!character)
    StreetLife::warnOnce(
        e, "mover:" + name(),
        "AICharacterControl on '" + name() + "' has no character mover: it cannot walk");
  if (!playerRoot) playerRoot = &gameObject();
  if (SkinParts.empty())
    for (engine::MeshRenderer* r : playerRoot->getComponentsInChildren<engine::MeshRenderer>(true))
      SkinParts.emplace_back(r);
  currentHealth = totalHealth;
}

void AICharacterControl::update() {
  if (dead_) return;
  engine::NavMeshAgent* a = agent.get();
  // Off while blocking, and gone after death: nothing moves, not even toward the target.
  if (!a || !a->isActiveAndEnabled()) return;
  if (a->pathPending()) return;
  MuckAbout();
  ui::CharacterMover* mover = character.get();
  if (!mover) return;
  if (a->remainingDistance() > a->stoppingDistance) {
    if (!isHitted || isCooled) {
      mover->Move(a->desiredVelocity() * 0.5f, false, false);
    } else {
      coolCounter += engine::Time::deltaTime();
      if (coolCounter >= coolTime) {
        isHitted = false;
        isCooled = true;
        coolCounter = 0;
      }
      mover->Move(a->desiredVelocity(), false, false);
    }
  } else {
    mover->Move(Vector3(0), false, false);
  }
}

void AICharacterControl::MuckAbout() {
  if (engine::NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled() && !dead_)
    characters::WanderTarget::muckAbout(*a, minBoundsPoint, maxBoundsPoint, boundsSize,
                                        lastTarget_);
}

std::optional<Vector3> AICharacterControl::GetRandomTargetPoint() {
  return characters::WanderTarget::randomPoint(gameObject().engine(), minBoundsPoint,
                                               maxBoundsPoint, boundsSize);
}

bool AICharacterControl::ownCollider(const engine::Collider& c) const {
  const engine::Transform& t = c.transform();
  return &t == &transform() || t.isChildOf(transform());
}

// Trigger contacts arrive for every collider of the body, a fighter's reach included: a blow
// counts only when the hit box reaches the body itself.
bool AICharacterControl::touchesBody(const engine::Collider& hitBox) const {
  bool any = false;
  for (const engine::Collider* mine : getComponents<engine::Collider>()) {
    if (!mine->isActiveAndEnabled() || mine->isTrigger()) continue;
    any = true;
    if (mine->bounds().intersects(hitBox.bounds())) return true;
  }
  return !any;
}

// The player's own hand, a weapon the player carries, or a vehicle the player sits in (a tank's
// shell is sent by the tank, with the player seated under it). Unknown attackers count as the
// player: nobody else leaves no name.
bool AICharacterControl::byPlayer(const engine::GameObject* attacker) const {
  if (!attacker) return true;
  for (const engine::Transform* t = &attacker->transform(); t; t = t->parent())
    if (t->gameObject().compareTag(kPlayerTag)) return true;
  const engine::GameObject* player = gameObject().engine().findWithTag(kPlayerTag);
  return player && player->transform().isChildOf(attacker->transform());
}

bool AICharacterControl::beginDeath() {
  if (dead_) return false;
  // Off at once: later blows of this same step find it dead.
  dead_ = true;
  isHitted = false;
  setEnabled(false);
  cancelInvoke();
  stopAllRoutines();
  blocking_ = false;
  if (ui::CharacterMover* mover = character.get()) mover->setEnabled(false);
  Object::destroy(this);
  return true;
}

// Kinematic body, trigger collider, "Dead", the agent removed, a cry, one pedestrian fewer.
void AICharacterControl::endCommonDeath() {
  engine::GameObject& g = gameObject();
  StreetLife::freezeBody(g);
  if (engine::Animator* anim = animatorOf(g)) {
    anim->setTrigger("Dead");
    // A hit reaction still pending would otherwise follow the death.
    if (anim->controller->findParameter("Hitted") >= 0) anim->setBool("Hitted", false);
  }
  if (engine::NavMeshAgent* a = agent.get()) {
    a->setEnabled(false);
    Object::destroy(a);
  }
  agent.reset();
  StreetLife::playRandomClip(g, deathSoundClips);
  StreetLife::humanGone(g.engine());
}

void AICharacterControl::onCollisionEnter(engine::Collision& collision) {
  if (dead_ || !collision.collider || !collision.collider->gameObject().compareTag(kVehicleTag))
    return;
  engine::Rigidbody* body = collision.rigidbody;
  if (!body) return;
  // The car's own speed. A pedestrian's body does not yield, so the solver may already have
  // slowed the car against it in this step: its speed as it came in counts too (the pedestrian's
  // own body has no velocity, so the contact's closing speed is the car's).
  const float speed =
      std::max(math::magnitude(body->velocity()), math::magnitude(collision.relativeVelocity));
  if (!(speed > kRunOverSpeed)) return;
  if (!beginDeath()) return;
  endCommonDeath();
  DeadRagdoll(transform().position() - body->transform().position());
  Object::destroy(&gameObject(), kRemoveAfter);
}

void AICharacterControl::onTriggerEnter(engine::Collider& other) {
  if (dead_ || !other.gameObject().compareTag(kHitBoxTag) || ownCollider(other) ||
      !touchesBody(other))
    return;
  const auto* hitBox = other.gameObject().getComponent<shooter::MeleeHitBox>();
  if (!hitBox) {
    StreetLife::warnOnce(gameObject().engine(), "hitbox:" + other.name(),
                         "'" + other.name() + "' is tagged \"Ignore Ragdoll\" without a hit box");
    return;
  }
  // Street fighters swing at the player: a fist that lands on a bystander beside them is not
  // a beating, so it neither hurts nor provokes (a hurt fighter would go after the player).
  const shooter::MeleeWeapon* weapon = hitBox->weapon.get();
  if (!byPlayer(weapon ? weapon->wielder() : nullptr)) return;
  const int damage = hitBox->damagePercentage < 0 ? kUnknownMeleeDamage : hitBox->damagePercentage;
  currentHealth -= static_cast<float>(damage);
  if (currentHealth < 0) {
    const Vector3 from = other.transform().position();
    if (!beginDeath()) return;
    endCommonDeath();
    // Every beating to death calls the police; only the player's blows get this far.
    StreetLife::callPolice(gameObject().engine());
    DeadRagdoll(transform().position() - from);
    Object::destroy(&gameObject(), kRemoveAfter);
    return;
  }
  hurt();
  cancelInvoke("lookAtDelay");
  invoke("lookAtDelay", kLookAtDelay);
  spawnBlood();
  stopAllRoutines();
  startRoutine(startBlocking(blockTime));
}

void AICharacterControl::OnBulletEffect(int dmg, Vector3 /*dir*/) {
  if (dead_) return;
  engine::Log::info("Bullet DMG: " + std::to_string(dmg));
  const engine::Ref<engine::GameObject> attacker = attacker_;
  attacker_.reset();
  currentHealth -= static_cast<float>(dmg);
  if (currentHealth < 0) {
    if (!beginDeath()) return;
    endCommonDeath();
    // A shooting calls the police once per pedestrian.
    if (!carOn && byPlayer(attacker.get()) && gameObject().engine().findWithTag(kPlayerTag)) {
      carOn = true;
      StreetLife::callPolice(gameObject().engine());
    }
    Object::destroy(&gameObject(), kRemoveAfter);
    return;
  }
  hurt();
  if (engine::Animator* anim = animatorOf(gameObject())) anim->setBool("Hitted", true);
  spawnBlood();
  stopAllRoutines();
  startRoutine(startBlocking(blockTime));
}

void AICharacterControl::hurt() {
  isCooled = false;
  isHitted = true;
  StreetLife::playRandomClip(gameObject(), DontKillMe);
}

void AICharacterControl::spawnBlood() {
  engine::Engine& e = gameObject().engine();
  if (bloodParticle.empty()) return;
  if (engine::GameObject* fx =
          StreetLife::spawn(e, bloodParticle, transform().position() + math::kUp, math::kIdentity))
    Object::destroy(fx, kEffectLifetime);
}

void AICharacterControl::lookAtDelay() {
  if (dead_) return;
  engine::GameObject* player = gameObject().engine().findWithTag(kPlayerTag);
  if (!player) return;
  Vector3 toPlayer = player->transform().position() - transform().position();
  toPlayer.y = 0;
  if (math::sqrMagnitude(toPlayer) > 1e-6f)
    transform().setRotation(math::lookRotation(math::normalized(toPlayer)));
  if (engine::Animator* anim = animatorOf(gameObject())) anim->setTrigger("Hitted");
}

engine::Routine AICharacterControl::startBlocking(float time) {
  blocking_ = true;
  if (engine::NavMeshAgent* a = agent.get()) a->setEnabled(false);
  co_await engine::WaitForSeconds(time);
  if (engine::NavMeshAgent* a = agent.get(); a && !dead_) a->setEnabled(true);
  blocking_ = false;
}

void AICharacterControl::DeadRagdoll(Vector3 dir) {
  for (const auto& part : SkinParts)
    if (engine::MeshRenderer* r = part.get()) r->setEnabled(false);
  engine::Engine& e = gameObject().engine();
  engine::GameObject* body =
      StreetLife::spawn(e, DeadBody, transform().position(), transform().rotation());
  if (!body) return;
  ragdoll_ = body;
  if (engine::GameObject* figure = playerRoot.get()) StreetLife::copyPose(*figure, *body);
  const Vector3 push = StreetLife::directionOrUp(dir) * ragdollForce;
  for (engine::Rigidbody* rb : body->getComponentsInChildren<engine::Rigidbody>(true))
    rb->addForce(push, engine::ForceMode::Impulse);
  Object::destroy(body, kRemoveAfter);
}
