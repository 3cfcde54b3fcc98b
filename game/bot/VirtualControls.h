#pragma once
// The virtual axes and buttons a scripted device (an input timeline, the bot) publishes, the way
// a game pad or an on-screen control publishes them: a name nobody has yet is registered and
// removed again with the device; a name an on-screen control already publishes is written
// through the registry, so the game reads one value either way.

#include <map>
#include <memory>
#include <string>

namespace engine {
class InputSystem;
class VirtualAxis;
class VirtualButton;
}  // namespace engine

namespace bot {

class VirtualControls {
 public:
  explicit VirtualControls(engine::InputSystem& input);
  ~VirtualControls();
  VirtualControls(const VirtualControls&) = delete;
  VirtualControls& operator=(const VirtualControls&) = delete;

  void setAxis(const std::string& name, float value);
  void setButton(const std::string& name, bool down);
  // Lets go: axes back to 0, held buttons released.
  void releaseAll();

  float axis(const std::string& name) const;
  bool button(const std::string& name) const;

 private:
  engine::InputSystem& input_;
  std::map<std::string, std::shared_ptr<engine::VirtualAxis>> ownAxes_;
  std::map<std::string, std::shared_ptr<engine::VirtualButton>> ownButtons_;
  std::map<std::string, float> axisValues_;
  std::map<std::string, bool> buttonsHeld_;
};

}  // namespace bot
