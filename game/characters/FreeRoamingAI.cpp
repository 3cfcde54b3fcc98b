/*
 * Wanders while alive and hands the body to its ragdoll when a vehicle hits it hard enough. While
 * the agent is usable and has no path pending, update asks for wandering through MuckAbout, with
 * lastTarget_ carried from call to call. A collision that passes the checks sets dead_, which
 * stops both the wandering and further collisions, then shuts down the components that drive the
 * character before the ragdoll is switched on.
 */
#include "game/characters/FreeRoamingAI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/StreetLife.h"
#include "game/characters/WanderTarget.h"
#include "kits/shooter/EnemyController.h"

SKYWAY_REGISTER(FreeRoamingAI)
    .method("MuckAbout", &FreeRoamingAI::MuckAbout)
    .method("DisableRagdoll", &FreeRoamingAI::DisableRagdoll);

using characters::StreetLife;
namespace math = engine::math;

void FreeRoamingAI::describe(engine::Fields& f) {
  Component::describe(f);
  f("agent", agent)("character", character)("playerRoot", playerRoot)(
      "deathSoundClips", deathSoundClips)("minBoundsPoint", minBoundsPoint)(
      "maxBoundsPoint", maxBoundsPoint)("boundsSize", boundsSize)("findTarget", findTarget);
}

void FreeRoamingAI::start() {
  if (!agent) agent = getComponentInChildren<engine::NavMeshAgent>(true);
  if (!character) character = getComponent<shooter::EnemyController>();
  if (engine::NavMeshAgent* a = agent.get()) {
    // The agent is told to move the object but not to turn it, and nothing in this class turns it
    // either.
    a->updatePosition = true;
    a->updateRotation = false;
  } else {
    StreetLife::warnOnce(gameObject().engine(), "agent:" + name(),
                         "FreeRoamingAI on '" + name() + "' has no navigation agent: it stands");
  }
}

void FreeRoamingAI::update() {
  if (dead_) return;
  engine::NavMeshAgent* a = agent.get();
  if (a && a->isActiveAndEnabled() && !a->pathPending()) MuckAbout();
}

void FreeRoamingAI::MuckAbout() {
  // The checks made in update are repeated because this method is also registered by name and can
  // be called without passing through update.
  if (engine::NavMeshAgent* a = agent.get(); a && a->isActiveAndEnabled() && !dead_)
    characters::WanderTarget::muckAbout(*a, minBoundsPoint, maxBoundsPoint, boundsSize,
                                        lastTarget_);
}

void FreeRoamingAI::DisableRagdoll(bool active) {
  engine::GameObject* root = playerRoot.get();
  // Unlike the agent and the controller, the root is not looked up at start. Without it only the
  // ragdoll step is skipped: a death still plays its clip and removes the object.
  if (!root) {
    StreetLife::warnOnce(gameObject().engine(), "ragdoll:" + name(),
                         "FreeRoamingAI on '" + name() + "' has no playerRoot: no ragdoll");
    return;
  }
  for (engine::Rigidbody* rb : root->getComponentsInChildren<engine::Rigidbody>(true))
    rb->setIsKinematic(!active);
  for (engine::Collider* c : root->getComponentsInChildren<engine::Collider>(true))
    c->setEnabled(active);
}

void FreeRoamingAI::onCollisionEnter(engine::Collision& collision) {
  if (dead_ || !collision.collider || !collision.collider->gameObject().compareTag("Vehicle"))
    return;
  engine::Rigidbody* body = collision.rigidbody;
  if (!body) return;
  // As for pedestrians: the car's speed as it came in counts, not only what the solver left.
  const float speed =
      std::max(math::magnitude(body->velocity()), math::magnitude(collision.relativeVelocity));
  // A car that came in at 12 and was slowed to 4 by the impact still kills, as the larger value
  // counts; exactly 10 does not.
  if (!(speed > kRunOverSpeed)) return;
  // Set before anything is torn down, so a second collision in the same step returns at the first
  // check.
  dead_ = true;
  setEnabled(false);
  engine::GameObject& g = gameObject();
  // A pedestrian brain on the same object goes too, or it would be left running on a body whose
  // agent is about to be removed.
  if (auto* pedestrian = g.getComponent<AICharacterControl>()) Object::destroy(pedestrian);
  StreetLife::freezeBody(g);
  // The animator must be off before the ragdoll starts, or it would go on posing the bones that
  // physics now moves.
  if (auto* anim = g.getComponent<engine::Animator>()) anim->setEnabled(false);
  if (engine::NavMeshAgent* a = agent.get()) {
    a->setEnabled(false);
    Object::destroy(a);
  }
  // Clearing the reference keeps later calls from reaching the agent that was just given up for
  // removal.
  agent.reset();
  if (shooter::EnemyController* c = character.get()) c->setEnabled(false);
  DisableRagdoll(true);
  StreetLife::playRandomClip(g, deathSoundClips);
  Object::destroy(&g, kRemoveAfter);
}
