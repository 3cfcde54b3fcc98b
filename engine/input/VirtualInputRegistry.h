#pragma once
// The virtual axes and buttons that on-screen controls publish by name, one registry per engine
// (owned by the input system). Entries are shared: a control keeps its axis and may go on
// updating it after the registry removed it; the value then simply reaches no reader.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/VirtualAxis.h"
#include "engine/input/VirtualButton.h"

namespace engine {

class VirtualInputRegistry {
 public:
  // Registers a new entry; a name already taken logs an error and returns the existing entry,
  // so two joysticks publishing "Horizontal" share one value instead of hiding each other.
  std::shared_ptr<VirtualAxis> registerAxis(std::string name);
  std::shared_ptr<VirtualButton> registerButton(std::string name);

  bool axisExists(std::string_view name) const;
  bool buttonExists(std::string_view name) const;
  // Null when absent.
  VirtualAxis* axis(std::string_view name) const;
  VirtualButton* button(std::string_view name) const;

  // False (and nothing set) when no entry has that name.
  bool setAxis(std::string_view name, float value);
  bool setButtonDown(std::string_view name);
  bool setButtonUp(std::string_view name);
  // 0 / false when absent.
  float axisValue(std::string_view name) const;

  void unregisterAxis(std::string_view name);
  void unregisterButton(std::string_view name);
  void clear();

  std::vector<std::string> axisNames() const;
  std::vector<std::string> buttonNames() const;

 private:
  std::map<std::string, std::shared_ptr<VirtualAxis>, std::less<>> axes_;
  std::map<std::string, std::shared_ptr<VirtualButton>, std::less<>> buttons_;
};

}  // namespace engine
