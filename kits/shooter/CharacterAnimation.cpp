/*
 * Supplies characters with an animator and writes animation parameters to it without depending on
 * which state machine the scene chose. The JSON text is parsed once into a controller shared by
 * the animators that arrive without one. Callers get their animator from ensure and pass it back
 * to the setters, which keep no state and look the parameter name up on the controller at every
 * write.
 */
#include "kits/shooter/CharacterAnimation.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace shooter {

namespace {

// The melee swing switches its hit boxes on and off through events on WeaponManager.
constexpr const char* kControllerJson = R"({
  "parameters": [
    {"name": "Speed", "type": "float"}, {"name": "VerticalSpeed", "type": "float"},
    {"name": "Grounded", "type": "bool", "default": true}, {"name": "Crouch", "type": "bool"},
    {"name": "Aim", "type": "bool"}, {"name": "Jump", "type": "trigger"},
    {"name": "Shoot", "type": "trigger"}, {"name": "Hit", "type": "trigger"},
    {"name": "Attack", "type": "trigger"}, {"name": "Reload", "type": "trigger"},
    {"name": "Dead", "type": "trigger"}
  ],
  "layers": [ {
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 2.0, "loop": true},
      {"name": "Locomotion", "length": 0.8, "loop": true},
      {"name": "Crouch", "length": 1.0, "loop": true},
      {"name": "Airborne", "length": 1.0, "loop": true},
      {"name": "Shoot", "length": 0.25},
      {"name": "Hit", "length": 0.4},
      {"name": "Reload", "length": 1.5},
      {"name": "Attack", "length": 0.8, "events": [
        {"time": 0.3, "function": "enableMeleeHitBoxes"},
        {"time": 0.7, "function": "disableMeleeHitBoxes"}]},
      {"name": "Dead", "length": 1.5}
    ],
    "transitions": [
      {"from": "Any State", "to": "Dead", "duration": 0.1,
       "conditions": [{"mode": "If", "parameter": "Dead"}]},
      {"from": "Any State", "to": "Hit", "duration": 0.05,
       "conditions": [{"mode": "If", "parameter": "Hit"}]},
      {"from": "Any State", "to": "Attack", "duration": 0.05,
       "conditions": [{"mode": "If", "parameter": "Attack"}]},
      {"from": "Any State", "to": "Shoot", "duration": 0.02,
       "conditions": [{"mode": "If", "parameter": "Shoot"}]},
      {"from": "Any State", "to": "Reload", "duration": 0.1,
       "conditions": [{"mode": "If", "parameter": "Reload"}]},
      {"from": "Idle", "to": "Airborne", "duration": 0.1,
       "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]},
      {"from": "Locomotion", "to": "Airborne", "duration": 0.1,
       "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]},
      {"from": "Crouch", "to": "Airborne", "duration": 0.1,
       "conditions": [{"mode": "IfNot", "parameter": "Grounded"}]},
      {"from": "Airborne", "to": "Idle", "duration": 0.1,
       "conditions": [{"mode": "If", "parameter": "Grounded"}]},
      {"from": "Idle", "to": "Crouch", "duration": 0.15,
       "conditions": [{"mode": "If", "parameter": "Crouch"}]},
      {"from": "Locomotion", "to": "Crouch", "duration": 0.15,
       "conditions": [{"mode": "If", "parameter": "Crouch"}]},
      {"from": "Crouch", "to": "Idle", "duration": 0.15,
       "conditions": [{"mode": "IfNot", "parameter": "Crouch"}]},
      {"from": "Idle", "to": "Locomotion", "duration": 0.1,
       "conditions": [{"mode": "Greater", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Locomotion", "to": "Idle", "duration": 0.1,
       "conditions": [{"mode": "Less", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Shoot", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.05},
      {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
      {"from": "Reload", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1},
      {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0, "duration": 0.1}
    ]
  } ]
})";

// The tests run left to right, so a null animator or a missing controller gives false before
// anything is dereferenced. The lookup yields an index, so 0 counts as found and only a negative
// result means undeclared.
bool has(engine::Animator* a, std::string_view name) {
  return a && a->controller && a->controller->findParameter(name) >= 0;
}

}  // namespace

// The static local is built on the first call and kept for the rest of the run. A failed parse is
// logged once and its null result is kept too, so later calls return null without parsing again.
std::shared_ptr<engine::AnimatorController> CharacterAnimation::defaultController() {
  // Shared by every character: the controller is a read-only description.
  static const std::shared_ptr<engine::AnimatorController> built = [] {
    std::string error;
    auto c = engine::AnimatorController::fromJson(kControllerJson, error);
    if (!c) engine::Log::error("Shooter character controller: " + error);
    return c;
  }();
  return built;
}

// The result is a plain pointer to a component of the object, so the caller must not delete it.
engine::Animator* CharacterAnimation::ensure(engine::GameObject& object) {
  engine::Animator* a = object.getComponent<engine::Animator>();
  if (!a) {
    // The callback fills in the controller while the component is being added, so this branch does
    // not need the check below.
    return object.addComponent<engine::Animator>(
        [](engine::Animator& fresh) { fresh.controller = defaultController(); });
  }
  // A controller set by the scene is left alone, even one with fewer parameters, because the
  // setters skip what it lacks.
  if (!a->controller) a->controller = defaultController();
  return a;
}

// A null animator is accepted here and in the other setters, so Health can pass on the result of
// getComponent untested.
void CharacterAnimation::setFloat(engine::Animator* a, std::string_view name, float value) {
  if (has(a, name)) a->setFloat(name, value);
}

// The default controller tests Grounded and Crouch both ways: false Grounded leads from Idle to
// Airborne, true leads back. Callers must therefore write the false value as well as the true one.
void CharacterAnimation::setBool(engine::Animator* a, std::string_view name, bool value) {
  if (has(a, name)) a->setBool(name, value);
}

// In the default controller one trigger is enough to enter Dead, Hit, Attack, Shoot or Reload from
// any state. The last four return to Idle when their clip ends, while Dead has no transition of
// its own back.
void CharacterAnimation::setTrigger(engine::Animator* a, std::string_view name) {
  if (has(a, name)) a->setTrigger(name);
}

}  // namespace shooter
