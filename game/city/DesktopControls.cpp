/*
 * Swaps named axes of the input system between two sets of bindings as the component is enabled
 * and disabled. onEnable puts fire and look on the configured keys, and onDisable restores mouse
 * look and the stock fire bindings through the same two helpers. The applied_ flag ties the pair
 * together, so bindings are restored only after a swap was made.
 */
#include "game/city/DesktopControls.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

SKYWAY_REGISTER_AS(city::DesktopControls, "DesktopControls");

namespace city {

namespace {

// The input manager's own bindings, given back on disable.
constexpr const char* kDefaultFireKey = "left ctrl";
constexpr const char* kDefaultAltFireKey = "mouse 0";
constexpr float kMouseAxisSensitivity = 0.1f;

}  // namespace

void DesktopControls::describe(engine::Fields& f) {
  Component::describe(f);
  f("fireButton", fireButton)("fireKey", fireKey)("altFireKey", altFireKey)("lookXAxis", lookXAxis)(
      "lookYAxis", lookYAxis)("lookLeftKey", lookLeftKey)("lookRightKey", lookRightKey)(
      "lookUpKey", lookUpKey)("lookDownKey", lookDownKey);
}

void DesktopControls::bindFire(const std::string& key, const std::string& alt) {
  engine::InputSystem* in = gameObject().engine().findService<engine::InputSystem>();
  // An empty button name leaves fire alone, just as an empty look axis name skips that one axis in
  // bindLook.
  if (!in || fireButton.empty()) return;
  // The axis is removed before it is defined again, so the new bindings take the place of the old
  // ones.
  in->removeAxis(fireButton);
  engine::InputAxis a;
  a.name = fireButton;
  a.positiveButton = key;
  a.altPositiveButton = alt;
  a.gravity = 1000;
  a.sensitivity = 1000;
  a.snap = false;
  in->defineAxis(std::move(a));
}

void DesktopControls::bindLook(bool toKeys) {
  engine::InputSystem* in = gameObject().engine().findService<engine::InputSystem>();
  if (!in) return;
  auto bind = [&](const std::string& name, engine::InputAxisSource mouse, const std::string& negative,
                  const std::string& positive) {
    if (name.empty()) return;
    in->removeAxis(name);
    engine::InputAxis a;
    a.name = name;
    if (toKeys) {
      a.negativeButton = negative;
      a.positiveButton = positive;
      a.gravity = 6;
      a.sensitivity = 4;
    } else {
      a.source = mouse;
      a.sensitivity = kMouseAxisSensitivity;
      a.gravity = 0;
      a.snap = false;
    }
    in->defineAxis(std::move(a));
  };
  bind(lookXAxis, engine::InputAxisSource::MouseX, lookLeftKey, lookRightKey);
  // The negative key comes first: look down drives the axis below zero, look up above it.
  bind(lookYAxis, engine::InputAxisSource::MouseY, lookDownKey, lookUpKey);
}

void DesktopControls::onEnable() {
  // Without an input system applied_ stays false, so a later disable has nothing to undo.
  if (!gameObject().engine().findService<engine::InputSystem>()) return;
  bindFire(fireKey, altFireKey);
  bindLook(true);
  applied_ = true;
}

void DesktopControls::onDisable() {
  if (!applied_) return;
  applied_ = false;
  bindFire(kDefaultFireKey, kDefaultAltFireKey);
  bindLook(false);
}

}  // namespace city
