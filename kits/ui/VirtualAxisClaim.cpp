/*
 * Ties one control's axis value to a name in the engine's shared claim table. The table stores the
 * address of hold_ and reads the value through it, so the object must stay in place while claimed.
 */
#include "kits/ui/VirtualAxisClaim.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace ui {

bool VirtualAxisClaim::claim(engine::Engine& engine, std::string name) {
  // Must come before name_ changes, because release drops the claim under the old name.
  release();
  engine_ = &engine;
  name_ = std::move(name);
  hold_ = {};
  return VirtualInputClaims::of(engine).holdAxis(
      engine.service<engine::InputSystem>().virtualInput(), name_, &hold_);
}

void VirtualAxisClaim::release() {
  if (!engine_) return;
  engine::Engine& e = *engine_;
  // Cleared first, so a repeated release, such as the destructor's, does nothing.
  engine_ = nullptr;
  hold_ = {};
  // While the engine tears down, the input system may already be gone: nobody reads then.
  if (auto* input = e.findService<engine::InputSystem>())
    VirtualInputClaims::of(e).dropAxis(input->virtualInput(), name_, &hold_);
}

void VirtualAxisClaim::publish(float value, bool engaged) {
  // Stored even without a claim, though the next claim starts from a cleared hold.
  hold_.value = value;
  hold_.engaged = engaged;
  if (!engine_) return;
  if (auto* input = engine_->findService<engine::InputSystem>())
    VirtualInputClaims::of(*engine_).publishAxis(input->virtualInput(), name_, &hold_);
}

std::shared_ptr<engine::VirtualAxis> VirtualAxisClaim::axis() const {
  return engine_ ? VirtualInputClaims::of(*engine_).axis(name_) : nullptr;
}

}  // namespace ui
