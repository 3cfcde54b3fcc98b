#include "game/bot/VirtualControls.h"

#include "engine/input/InputSystem.h"

namespace bot {

VirtualControls::VirtualControls(engine::InputSystem& input) : input_(input) {}

VirtualControls::~VirtualControls() {
  releaseAll();
  auto& registry = input_.virtualInput();
  for (auto& [name, a] : ownAxes_)
    if (registry.axis(name) == a.get()) registry.unregisterAxis(name);
  for (auto& [name, b] : ownButtons_)
    if (registry.button(name) == b.get()) registry.unregisterButton(name);
}

void VirtualControls::setAxis(const std::string& name, float value) {
  auto& registry = input_.virtualInput();
  axisValues_[name] = value;
  if (registry.setAxis(name, value)) return;
  auto& own = ownAxes_[name];
  own = registry.registerAxis(name);
  own->update(value);
}

void VirtualControls::setButton(const std::string& name, bool down) {
  auto& registry = input_.virtualInput();
  bool& held = buttonsHeld_[name];
  if (held == down) return;
  held = down;
  if (!registry.buttonExists(name)) ownButtons_[name] = registry.registerButton(name);
  input_.feedVirtualButton(name, down);
}

void VirtualControls::releaseAll() {
  for (auto& [name, value] : axisValues_)
    if (value != 0) setAxis(name, 0);
  for (auto& [name, held] : buttonsHeld_)
    if (held) {
      held = false;
      input_.feedVirtualButton(name, false);
    }
}

float VirtualControls::axis(const std::string& name) const {
  auto it = axisValues_.find(name);
  return it == axisValues_.end() ? 0.0f : it->second;
}

bool VirtualControls::button(const std::string& name) const {
  auto it = buttonsHeld_.find(name);
  return it != buttonsHeld_.end() && it->second;
}

}  // namespace bot
