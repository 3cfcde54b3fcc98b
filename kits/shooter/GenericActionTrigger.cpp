/*
 * Remembers one player inside a trigger volume and runs an action when the button is pressed. The
 * enter and exit callbacks set and clear player_, on which update and doAction depend. The
 * on-screen button is switched together with it, so clearing should go through leave.
 */
#include "kits/shooter/GenericActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "kits/shooter/ShooterHooks.h"
#include "kits/shooter/ThirdPersonInput.h"

SKYWAY_REGISTER_AS(shooter::GenericActionTrigger, "shooter.GenericActionTrigger")
    .method("doAction", &shooter::GenericActionTrigger::doAction);

namespace shooter {

void GenericActionTrigger::awake() {
  engine::InputSystem& in = engine::Input::system();
  // An axis that already has this name keeps its binding, and later triggers with the same name
  // reuse the one defined here.
  if (!actionInput.empty() && !in.hasAxis(actionInput)) {
    engine::InputAxis a;
    a.name = actionInput;
    a.positiveButton = "e";
    a.gravity = 1000;
    a.sensitivity = 1000;
    a.snap = false;
    in.defineAxis(std::move(a));
  }
}

// Walks up from the collider to the nearest tagged object, so a collider on a limb resolves to the
// player above it.
engine::GameObject* GenericActionTrigger::playerOf(engine::Collider& c) const {
  for (engine::Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().compareTag(playerTag)) return &t->gameObject();
  return nullptr;
}

void GenericActionTrigger::onTriggerEnter(engine::Collider& other) {
  engine::GameObject* p = playerOf(other);
  // Further colliders of the same player, or a second player, change nothing while one is held.
  if (!p || player_) return;
  player_ = p;
  ShooterHooks::current().showActionButton(true);
}

void GenericActionTrigger::onTriggerExit(engine::Collider& other) {
  if (player_ && playerOf(other) == player_.get()) leave();
}

void GenericActionTrigger::leave() {
  if (!player_) return;
  player_.reset();
  ShooterHooks::current().showActionButton(false);
}

// Without this the button would stay on screen for a trigger that no longer updates.
void GenericActionTrigger::onDisable() {
  leave();
}

void GenericActionTrigger::update() {
  engine::GameObject* p = player_.get();
  if (!p) return;
  if (auto* in = p->getComponent<ThirdPersonInput>(); in && in->lockInput) return;
  if (engine::Input::getButtonDown(actionInput)) doAction();
}

void GenericActionTrigger::doAction() {
  engine::GameObject* p = player_.get();
  if (!p) return;
  // The event or a wired call may destroy this component, so the reference is tested before each
  // further use.
  const engine::Ref<GenericActionTrigger> self(this);
  onPressAction.raise(*p);
  for (const engine::PersistentCall& call : onDoAction)
    if (self) call.invoke(engine::MethodArg{});
  if (self && disableAfterUse) setEnabled(false);
}

void GenericActionTrigger::describe(engine::Fields& f) {
  f("actionInput", actionInput)("playerTag", playerTag)("disableAfterUse", disableAfterUse)(
      "onDoAction", onDoAction);
}

}  // namespace shooter
