#pragma once
// One control's claim on a named virtual axis: the axis exists while any claim holds it, and
// the value written is the engaged claim's (see VirtualInputClaims for the rule).

#include <memory>
#include <string>

#include "kits/ui/VirtualInputClaims.h"

namespace engine {
class Engine;
class VirtualAxis;
}  // namespace engine

namespace ui {

class VirtualAxisClaim {
 public:
  VirtualAxisClaim() = default;
  ~VirtualAxisClaim() { release(); }
  VirtualAxisClaim(const VirtualAxisClaim&) = delete;
  VirtualAxisClaim& operator=(const VirtualAxisClaim&) = delete;

  // Claims `name` in `engine` (a held claim lets go of its old name first). True when this
  // claim registered the axis, false when it shares one that existed.
  bool claim(engine::Engine& engine, std::string name);
  // Lets go; writes the remaining claims' value, or removes the axis with the last claim.
  void release();
  // Sets this claim's value; `engaged` while a finger is on the control.
  void publish(float value, bool engaged);

  bool claimed() const { return engine_ != nullptr; }
  bool engaged() const { return hold_.engaged; }
  float value() const { return hold_.value; }
  const std::string& name() const { return name_; }
  // The registry entry when the claims registered it; null for an axis someone else made.
  std::shared_ptr<engine::VirtualAxis> axis() const;

 private:
  engine::Engine* engine_ = nullptr;
  std::string name_;
  VirtualInputClaims::AxisHold hold_;
};

}  // namespace ui
