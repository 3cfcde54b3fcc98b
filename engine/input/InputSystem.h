#pragma once
// The engine's input state. The window (or a test, or a bot) feeds raw events at any time
// through the feed calls; at the start of each frame the system latches them, so every reader in
// that frame sees the same keys, buttons, touches and axis values.
//
// Named axes and virtual input: when an on-screen control has registered a virtual axis under
// the same name as an input-manager axis, getAxis/getAxisRaw return whichever of the two has the
// larger magnitude (the physical one on a tie), so a keyboard and an on-screen stick work side by
// side. A named button counts as held, down or up when either its keys or a virtual button of
// that name are. A name known to neither reads as 0 / false and logs one warning.

#include <bitset>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/input/InputAxis.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/VirtualInputRegistry.h"

namespace engine {

class InputSystem : public Service {
 public:
  explicit InputSystem(Engine& engine);

  void beginFrame();

  // ---- Feeding (window, tests, bots). Takes effect at the start of the next frame.
  void setKey(KeyCode key, bool down);
  void keyDown(KeyCode key) { setKey(key, true); }
  void keyUp(KeyCode key) { setKey(key, false); }
  void setMousePosition(const Vector2& pixels);  // origin bottom left
  void setMouseButton(int button, bool down) { setKey(mouseButtonKey(button), down); }
  void addMouseScroll(const Vector2& delta) { pendingScroll_ += delta; }
  void touchBegin(int fingerId, const Vector2& pixels);
  void touchMove(int fingerId, const Vector2& pixels);
  void touchEnd(int fingerId);
  void touchCancel(int fingerId);
  void setScreenSize(int width, int height);
  // Presses or releases the registered virtual button `name` from outside a frame (a game pad,
  // a script), the way keys are fed: the next frame's latch applies it, so that frame sees the
  // button go down or up. A press made during a frame, by an on-screen control, needs no help.
  void feedVirtualButton(std::string_view name, bool down);
  // Lets go of every key, button and finger (focus lost).
  void releaseAll();

  // ---- Reading, for the current frame.
  bool getKey(KeyCode key) const { return valid(key) && frameHeld_[index(key)]; }
  bool getKeyDown(KeyCode key) const { return valid(key) && frameDown_[index(key)]; }
  bool getKeyUp(KeyCode key) const { return valid(key) && frameUp_[index(key)]; }
  bool getKey(std::string_view name) const { return getKey(keyFromName(name)); }
  bool getKeyDown(std::string_view name) const { return getKeyDown(keyFromName(name)); }
  bool getKeyUp(std::string_view name) const { return getKeyUp(keyFromName(name)); }
  bool getMouseButton(int b) const { return getKey(mouseButtonKey(b)); }
  bool getMouseButtonDown(int b) const { return getKeyDown(mouseButtonKey(b)); }
  bool getMouseButtonUp(int b) const { return getKeyUp(mouseButtonKey(b)); }
  bool anyKey() const { return frameHeld_.any(); }
  bool anyKeyDown() const { return frameDown_.any(); }
  Vector2 mousePosition() const { return mousePosition_; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  Vector2 mouseScrollDelta() const { return scroll_; }

  int touchCount() const { return static_cast<int>(touches_.size()); }
  // The i-th touch of this frame, in the order the fingers came down. Out of range: a default.
  Touch getTouch(int i) const;
  const std::vector<Touch>& touches() const { return touches_; }

  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }

  float getAxis(std::string_view name) const;
  float getAxisRaw(std::string_view name) const;
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;

  // ---- Input-manager set-up. Several entries may share a name; the one with the largest
  // magnitude wins, as when a keyboard and a pad both drive "Horizontal".
  void defineAxis(InputAxis axis);
  void removeAxis(std::string_view name);
  bool hasAxis(std::string_view name) const { return axes_.contains(name); }

  VirtualInputRegistry& virtualInput() { return virtual_; }
  const VirtualInputRegistry& virtualInput() const { return virtual_; }

 private:
  struct AxisState {
    InputAxis def;
    KeyCode neg = KeyCode::None, pos = KeyCode::None, altNeg = KeyCode::None,
            altPos = KeyCode::None;
    float value = 0;
    float raw = 0;
  };
  struct FingerTrack {
    int fingerId;
    Vector2 position;
    Vector2 lastReported;
    double lastTime = 0;
    bool reportedBegan = false;
    bool moved = false;
    bool ended = false;
    bool canceled = false;
    bool finished = false;  // Ended or Canceled was reported: drop on the next frame
  };

  static bool valid(KeyCode k) { return k > KeyCode::None && k < KeyCode::Count; }
  static size_t index(KeyCode k) { return static_cast<size_t>(k); }
  FingerTrack* track(int fingerId);
  float rawOf(const AxisState& a) const;
  bool heldOf(const AxisState& a) const;
  bool downOf(const AxisState& a) const;
  bool upOf(const AxisState& a) const;
  void warnUnknown(std::string_view name) const;
  // A named button in one phase: its virtual button or any of its key axes.
  bool buttonIn(std::string_view name, bool (VirtualButton::*virtualPhase)() const,
                bool (InputSystem::*axisPhase)(const AxisState&) const) const;
  void addDefaults();

  std::bitset<kKeyCount> held_, pendingDown_, pendingUp_;
  std::bitset<kKeyCount> frameHeld_, frameDown_, frameUp_;
  Vector2 pendingMouse_{0}, mousePosition_{0}, lastMouse_{0}, mouseDelta_{0};
  Vector2 pendingScroll_{0}, scroll_{0};
  std::vector<FingerTrack> fingers_;
  std::vector<std::pair<std::string, bool>> pendingVirtualButtons_;  // in the order fed
  std::vector<Touch> touches_;
  int screenWidth_ = 1280;
  int screenHeight_ = 720;
  std::map<std::string, std::vector<AxisState>, std::less<>> axes_;
  VirtualInputRegistry virtual_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
