#pragma once
// Who holds which named virtual axis and button, per engine. On-screen controls never register
// or remove registry entries themselves: they hold a claim, and this table decides.
//
// The rule for shared names: an entry is registered by the first claim when nobody has it and
// removed when the last claim that shares it lets go; an entry someone else registered is used
// and never removed. An axis shows the value of the engaged claim (a finger on its control) with
// the largest magnitude, the way the input system weighs a key against a stick; a claim at rest
// writes its value only when no other claim is engaged, so a released stick cannot zero one
// that is held. A button is held while any claim holds it: it goes down with the first press
// and up with the last release.

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
class VirtualAxis;
class VirtualButton;
class VirtualInputRegistry;
}  // namespace engine

namespace ui {

class VirtualInputClaims {
 public:
  struct AxisHold {
    float value = 0;
    bool engaged = false;
  };
  struct ButtonHold {
    bool held = false;
  };

  // This engine's table.
  static VirtualInputClaims& of(engine::Engine& engine);

  // Adds `hold` to the claims on the axis `name`; true when that registered the axis.
  bool holdAxis(engine::VirtualInputRegistry& registry, const std::string& name,
                const AxisHold* hold);
  // Removes the claim; the last claim on an axis the claims registered removes the axis.
  void dropAxis(engine::VirtualInputRegistry& registry, const std::string& name,
                const AxisHold* hold);
  // Writes the axis value after `from` changed.
  void publishAxis(engine::VirtualInputRegistry& registry, const std::string& name,
                   const AxisHold* from);
  std::shared_ptr<engine::VirtualAxis> axis(const std::string& name) const;
  size_t axisClaimCount(const std::string& name) const;

  bool holdButton(engine::VirtualInputRegistry& registry, const std::string& name,
                  const ButtonHold* hold);
  void dropButton(engine::VirtualInputRegistry& registry, const std::string& name,
                  const ButtonHold* hold);
  // Presses or releases the button after `from` changed its held state.
  void publishButton(engine::VirtualInputRegistry& registry, const std::string& name,
                     const ButtonHold* from);
  std::shared_ptr<engine::VirtualButton> button(const std::string& name) const;

 private:
  struct AxisEntry {
    std::shared_ptr<engine::VirtualAxis> axis;
    bool registeredByClaims = false;
    std::vector<const AxisHold*> holds;
  };
  struct ButtonEntry {
    std::shared_ptr<engine::VirtualButton> button;
    bool registeredByClaims = false;
    bool held = false;  // what the button was last told
    std::vector<const ButtonHold*> holds;
  };

  std::map<std::string, AxisEntry> axes_;
  std::map<std::string, ButtonEntry> buttons_;
};

}  // namespace ui
