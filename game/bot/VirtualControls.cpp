/*
 * Publishes scripted axis and button values into the engine's input and remembers what it holds,
 * so that it can let go of exactly that. Axes go through one claim per name, made on first use;
 * buttons are registered only when the name does not exist yet.
 */
#include "game/bot/VirtualControls.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace bot {

VirtualControls::VirtualControls(engine::Engine& engine) : engine_(engine) {}

// Release comes first because it publishes through the claims that clear() destroys. A button is
// unregistered only if the registry still holds this object's own instance under that name.
VirtualControls::~VirtualControls() {
  releaseAll();
  axes_.clear();  // the claims let go, removing the axes only they held
  auto* input = engine_.findService<engine::InputSystem>();
  if (!input) return;
  auto& registry = input->virtualInput();
  for (auto& [name, b] : ownButtons_)
    if (registry.button(name) == b.get()) registry.unregisterButton(name);
}

void VirtualControls::setAxis(const std::string& name, float value) {
  auto& claim = axes_[name];
  if (!claim) {
    claim = std::make_unique<ui::VirtualAxisClaim>();
    claim->claim(engine_, name);
  }
  claim->publish(value, value != 0);
}

void VirtualControls::setButton(const std::string& name, bool down) {
  auto& input = engine_.service<engine::InputSystem>();
  auto& registry = input.virtualInput();
  bool& held = buttonsHeld_[name];
  // Repeated calls feed a single press. Releasing a name not pressed before stops here too,
  // registering nothing.
  if (held == down) return;
  held = down;
  if (!registry.buttonExists(name)) ownButtons_[name] = registry.registerButton(name);
  input.feedVirtualButton(name, down);
}

void VirtualControls::releaseAll() {
  for (auto& [name, claim] : axes_)
    if (claim->value() != 0) claim->publish(0, false);
  auto* input = engine_.findService<engine::InputSystem>();
  for (auto& [name, held] : buttonsHeld_)
    if (held) {
      held = false;
      if (input) input->feedVirtualButton(name, false);
    }
}

float VirtualControls::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second->value();
}

bool VirtualControls::button(const std::string& name) const {
  auto it = buttonsHeld_.find(name);
  return it != buttonsHeld_.end() && it->second;
}

}  // namespace bot
