#pragma once
// A button that an on-screen control publishes under a name. Presses and releases are stamped
// with the frame they happen in: getButtonDown and getButtonUp hold for the rest of that frame.
// The event system routes pointers in the input phase, before any component's update, so a
// press of an on-screen button is seen as "down" by every component in that frame.

#include <cstdint>
#include <string>

namespace engine {

class VirtualButton {
 public:
  explicit VirtualButton(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  void pressed();
  void released();

  bool getButton() const { return held_; }
  bool getButtonDown() const;
  bool getButtonUp() const;
  bool registered() const { return registered_; }

 private:
  friend class VirtualInputRegistry;
  std::string name_;
  bool held_ = false;
  int64_t downFrame_ = -1;
  int64_t upFrame_ = -1;
  bool registered_ = true;
};

}  // namespace engine
