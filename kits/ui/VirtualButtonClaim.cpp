/*
 * Ties one control's pressed state to a button name in the engine's shared claim table. The table
 * knows the claim by the address of hold_, and set changes that hold before asking the table to
 * work out the combined state.
 */
#include "kits/ui/VirtualButtonClaim.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace ui {

bool VirtualButtonClaim::claim(engine::Engine& engine, std::string name) {
  // Drops the old name, and any press under it, before name_ is overwritten.
  release();
  engine_ = &engine;
  name_ = std::move(name);
  hold_ = {};
  return VirtualInputClaims::of(engine).holdButton(
      engine.service<engine::InputSystem>().virtualInput(), name_, &hold_);
}

void VirtualButtonClaim::release() {
  if (!engine_) return;
  engine::Engine& e = *engine_;
  engine_ = nullptr;
  // Makes held() read false from here on, even when the input system is already gone.
  hold_ = {};
  if (auto* input = e.findService<engine::InputSystem>())
    VirtualInputClaims::of(e).dropButton(input->virtualInput(), name_, &hold_);
}

void VirtualButtonClaim::press() {
  set(true);
}

void VirtualButtonClaim::unpress() {
  set(false);
}

void VirtualButtonClaim::set(bool held) {
  hold_.held = held;
  if (!engine_) return;
  if (auto* input = engine_->findService<engine::InputSystem>())
    VirtualInputClaims::of(*engine_).publishButton(input->virtualInput(), name_, &hold_);
}

std::shared_ptr<engine::VirtualButton> VirtualButtonClaim::button() const {
  return engine_ ? VirtualInputClaims::of(*engine_).button(name_) : nullptr;
}

}  // namespace ui
