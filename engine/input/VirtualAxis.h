#pragma once
// An axis that an on-screen control (joystick, slider, tilt) publishes under a name.

#include <string>

namespace engine {

class VirtualAxis {
 public:
  explicit VirtualAxis(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  float getValue() const { return value_; }
  void update(float value) { value_ = value; }
  // False once the registry has removed it; its owner may keep calling update harmlessly.
  bool registered() const { return registered_; }

 private:
  friend class VirtualInputRegistry;
  std::string name_;
  float value_ = 0;
  bool registered_ = true;
};

}  // namespace engine
