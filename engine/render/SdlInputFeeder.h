#pragma once
// Feeds translated window events into the engine's InputSystem: keys and mouse buttons by name,
// the mouse position, touches with small finger ids, and controller sticks and buttons as
// virtual axes and buttons beside the keyboard's.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/render/SdlInputTranslator.h"

namespace engine {

class InputSystem;
class VirtualAxis;
class VirtualButton;
class Window;

class SdlInputFeeder {
 public:
  explicit SdlInputFeeder(InputSystem& input);
  ~SdlInputFeeder();
  SdlInputFeeder(const SdlInputFeeder&) = delete;
  SdlInputFeeder& operator=(const SdlInputFeeder&) = delete;

  // The input-service calls for one record.
  void apply(const InputEventRecord& record);
  // Hears every record as it is applied, with the finger id a touch was given (-1 for other
  // records): a recorder writes what the player did from it.
  using Tap = std::function<void(const InputEventRecord&, int finger)>;
  void setTap(Tap tap) { tap_ = std::move(tap); }
  // Listens to the window's events until detach() or destruction.
  void attach(Window& window);
  void detach();

  // Controller buttons are published as virtual buttons named "pad " + the pad's name ("pad a").
  static std::string padButtonName(const std::string& name) { return "pad " + name; }

 private:
  int fingerFor(long long touchId, bool allocate);

  InputSystem& input_;
  SdlInputTranslator translator_;
  Window* window_ = nullptr;
  int listener_ = 0;
  std::map<long long, int> fingers_;  // platform touch id -> finger id
  std::map<std::string, std::shared_ptr<VirtualAxis>> axes_;
  std::map<std::string, std::shared_ptr<VirtualButton>> buttons_;
  Tap tap_;
};

}  // namespace engine
