#pragma once
// One control's claim on a named virtual button: the button exists while any claim holds it and
// is held while any claim presses it (see VirtualInputClaims for the rule).

#include <memory>
#include <string>

#include "kits/ui/VirtualInputClaims.h"

namespace engine {
class Engine;
class VirtualButton;
}  // namespace engine

namespace ui {

class VirtualButtonClaim {
 public:
  VirtualButtonClaim() = default;
  ~VirtualButtonClaim() { release(); }
  VirtualButtonClaim(const VirtualButtonClaim&) = delete;
  VirtualButtonClaim& operator=(const VirtualButtonClaim&) = delete;

  // True when this claim registered the button.
  bool claim(engine::Engine& engine, std::string name);
  // Lets go (releasing a press it held); the last claim removes a button the claims made.
  void release();
  void press();
  void unpress();

  bool claimed() const { return engine_ != nullptr; }
  bool held() const { return hold_.held; }
  const std::string& name() const { return name_; }
  std::shared_ptr<engine::VirtualButton> button() const;

 private:
  void set(bool held);

  engine::Engine* engine_ = nullptr;
  std::string name_;
  VirtualInputClaims::ButtonHold hold_;
};

}  // namespace ui
