#pragma once
// The virtual axes and buttons a scripted device (an input timeline, the bot) publishes, the way
// a game pad or an on-screen control publishes them. Axes are held through the on-screen
// controls' claims, engaged while off zero, so a stick at rest never overrides the device and
// the device never removes an axis a stick still shares. Buttons go through the input
// system's latch, so the frame after a press sees it go down.

#include <map>
#include <memory>
#include <string>

#include "kits/ui/VirtualAxisClaim.h"

namespace engine {
class Engine;
class VirtualButton;
}  // namespace engine

namespace bot {

class VirtualControls {
 public:
  explicit VirtualControls(engine::Engine& engine);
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
  engine::Engine& engine_;
  std::map<std::string, std::unique_ptr<ui::VirtualAxisClaim>> axes_;
  std::map<std::string, std::shared_ptr<engine::VirtualButton>> ownButtons_;
  std::map<std::string, bool> buttonsHeld_;
};

}  // namespace bot
