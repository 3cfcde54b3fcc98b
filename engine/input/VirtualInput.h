#pragma once
// The static face of the running engine's virtual-input registry, as on-screen controls and
// game code use it: CrossPlatform-style "register, set, read, remove" by name.

#include <memory>
#include <string>
#include <string_view>

#include "engine/input/VirtualInputRegistry.h"

namespace engine {

class VirtualInput {
 public:
  static VirtualInputRegistry& registry();

  static std::shared_ptr<VirtualAxis> registerVirtualAxis(std::string name) {
    return registry().registerAxis(std::move(name));
  }
  static std::shared_ptr<VirtualButton> registerVirtualButton(std::string name) {
    return registry().registerButton(std::move(name));
  }
  static void unRegisterVirtualAxis(std::string_view name) { registry().unregisterAxis(name); }
  static void unRegisterVirtualButton(std::string_view name) { registry().unregisterButton(name); }
  static bool axisExists(std::string_view name) { return registry().axisExists(name); }
  static bool buttonExists(std::string_view name) { return registry().buttonExists(name); }
  static VirtualAxis* virtualAxisReference(std::string_view name) { return registry().axis(name); }

  static bool setAxis(std::string_view name, float value) {
    return registry().setAxis(name, value);
  }
  static bool setButtonDown(std::string_view name) { return registry().setButtonDown(name); }
  static bool setButtonUp(std::string_view name) { return registry().setButtonUp(name); }

  // Reads combine with the input manager's axis or button of the same name (see InputSystem).
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);
};

}  // namespace engine
