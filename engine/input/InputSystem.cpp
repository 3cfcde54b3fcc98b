/*
 * Turns raw input events into a steady per-frame picture. The feed calls for keys, pointer and
 * fingers only record pending state, and beginFrame, which the constructor schedules in the Input
 * phase, latches it. The latch also applies queued virtual button changes, rebuilds the touch list
 * and then advances the axis values from the fresh keys and mouse movement. Axis and button reads
 * combine that latched state with the virtual registry, so a key fed mid-frame stays unseen until
 * the next latch.
 */
#include "engine/input/InputSystem.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : Service(engine) {
  runIn(FramePhase::Input, 0, "InputSystem", [this] { beginFrame(); });
  addDefaults();
}

void InputSystem::addDefaults() {
  auto keys = [this](std::string name, std::string neg, std::string pos, std::string altNeg,
                     std::string altPos) {
    InputAxis a;
    a.name = std::move(name);
    a.negativeButton = std::move(neg);
    a.positiveButton = std::move(pos);
    a.altNegativeButton = std::move(altNeg);
    a.altPositiveButton = std::move(altPos);
    defineAxis(std::move(a));
  };
  keys("Horizontal", "left", "right", "a", "d");
  keys("Vertical", "down", "up", "s", "w");
  // Buttons: instant on and off.
  auto button = [this](std::string name, std::string key, std::string alt) {
    InputAxis a;
    a.name = std::move(name);
    a.positiveButton = std::move(key);
    a.altPositiveButton = std::move(alt);
    // At 1000 units per second, a 0.016 s frame allows a step of 16, far more than the distance
    // from 0 to 1, so the value arrives in one frame.
    a.gravity = 1000;
    a.sensitivity = 1000;
    a.snap = false;
    defineAxis(std::move(a));
  };
  button("Fire1", "left ctrl", "mouse 0");
  button("Fire2", "left alt", "mouse 1");
  button("Fire3", "left shift", "mouse 2");
  button("Jump", "space", "");
  button("Submit", "return", "enter");
  button("Cancel", "escape", "");
  auto mouse = [this](std::string name, InputAxisSource source) {
    InputAxis a;
    a.name = std::move(name);
    a.source = source;
    // Mouse axes skip the smoothing in beginFrame, so this is a plain scale: 30 pixels of movement
    // in a frame read as 3.0.
    a.sensitivity = 0.1f;
    a.gravity = 0;
    a.snap = false;
    defineAxis(std::move(a));
  };
  mouse("Mouse X", InputAxisSource::MouseX);
  mouse("Mouse Y", InputAxisSource::MouseY);
  mouse("Mouse ScrollWheel", InputAxisSource::MouseScroll);
}

void InputSystem::defineAxis(InputAxis axis) {
  AxisState s;
  // Names are resolved once here, so axis updates need no string search. An empty or unknown name
  // becomes KeyCode::None, which getKey reports as not held.
  s.neg = keyFromName(axis.negativeButton);
  s.pos = keyFromName(axis.positiveButton);
  s.altNeg = keyFromName(axis.altNegativeButton);
  s.altPos = keyFromName(axis.altPositiveButton);
  // Copied before the move below, because the map still needs the name afterwards.
  std::string name = axis.name;
  s.def = std::move(axis);
  // Appends, so defining a name twice keeps both entries and the readers combine them.
  axes_[name].push_back(std::move(s));
}

void InputSystem::removeAxis(std::string_view name) {
  // Drops all entries under the name; a virtual axis of the same name stays registered.
  if (auto it = axes_.find(name); it != axes_.end()) axes_.erase(it);
}

// ---- Feeding.

void InputSystem::setKey(KeyCode key, bool down) {
  if (!valid(key)) return;
  const size_t i = index(key);
  // Compares with the last fed state, not the latched one, so repeated downs for a held key add no
  // second edge.
  if (down == held_[i]) return;
  // A press and release before one latch leave both edge flags set and held_ false, so that frame
  // reads down and up but not held.
  held_[i] = down;
  (down ? pendingDown_ : pendingUp_)[i] = true;
}

void InputSystem::setMousePosition(const Vector2& pixels) {
  pendingMouse_ = pixels;
}

InputSystem::FingerTrack* InputSystem::track(int fingerId) {
  // Closed fingers are skipped, so an id reused before its old track is dropped finds only the
  // newer one.
  for (auto& f : fingers_)
    if (f.fingerId == fingerId && !f.ended && !f.canceled) return &f;
  return nullptr;
}

void InputSystem::touchBegin(int fingerId, const Vector2& pixels) {
  if (FingerTrack* old = track(fingerId)) old->canceled = true;  // a lost end: close it
  FingerTrack f{fingerId, pixels, pixels};
  f.lastTime = engine().clock().unscaledTime;
  // This may reallocate fingers_, so a pointer obtained from track must not be used after it.
  fingers_.push_back(f);
}

void InputSystem::touchMove(int fingerId, const Vector2& pixels) {
  if (FingerTrack* f = track(fingerId)) {
    f->position = pixels;
    f->moved = true;
  }
}

void InputSystem::touchEnd(int fingerId) {
  if (FingerTrack* f = track(fingerId)) f->ended = true;
}

void InputSystem::touchCancel(int fingerId) {
  if (FingerTrack* f = track(fingerId)) f->canceled = true;
}

void InputSystem::setScreenSize(int width, int height) {
  // The dimensions are checked separately: (0, 600) keeps the old width and sets the height to
  // 600.
  if (width > 0) screenWidth_ = width;
  if (height > 0) screenHeight_ = height;
}

void InputSystem::feedVirtualButton(std::string_view name, bool down) {
  pendingVirtualButtons_.emplace_back(std::string(name), down);
}

void InputSystem::releaseAll() {
  // Starts at 1 because 0 is None. Going through setKey gives an up edge only to keys that were
  // held.
  for (int k = 1; k < kKeyCount; ++k) setKey(static_cast<KeyCode>(k), false);
  for (auto& f : fingers_)
    if (!f.ended) f.canceled = true;
}

// ---- The frame latch.

void InputSystem::beginFrame() {
  frameHeld_ = held_;
  frameDown_ = pendingDown_;
  frameUp_ = pendingUp_;
  // Clearing after the copy makes an edge last one frame, while held_ carries on until a release
  // is fed.
  pendingDown_.reset();
  pendingUp_.reset();

  // Stamped now, inside the frame, so a press and a release fed in one gap both show.
  for (const auto& [name, down] : pendingVirtualButtons_) {
    if (down)
      virtual_.setButtonDown(name);
    else
      virtual_.setButtonUp(name);
  }
  pendingVirtualButtons_.clear();

  // Positions fed since the last latch collapse into one delta: x going 100, 110, 130 reads as 30.
  // This must precede the axis loop, since rawOf reads mouseDelta_ and scroll_.
  mouseDelta_ = pendingMouse_ - lastMouse_;
  lastMouse_ = mousePosition_ = pendingMouse_;
  scroll_ = pendingScroll_;
  pendingScroll_ = Vector2{0};

  // A finger reported as Ended or Canceled last frame is gone now. A finger that came down and
  // lifted between two frames still shows Began in one frame and Ended in the next.
  std::erase_if(fingers_, [](const FingerTrack& f) { return f.finished; });
  touches_.clear();
  const double now = engine().clock().unscaledTime;
  for (auto& f : fingers_) {
    Touch t;
    t.fingerId = f.fingerId;
    t.position = f.position;
    if (!f.reportedBegan) {
      t.phase = TouchPhase::Began;
      f.reportedBegan = true;
    } else {
      // Measured from the last reported position, so a finger that moves away and returns within
      // one gap has a zero delta and reads as Stationary.
      t.deltaPosition = f.position - f.lastReported;
      t.deltaTime = static_cast<float>(now - f.lastTime);
      if (f.canceled)
        t.phase = TouchPhase::Canceled;
      else if (f.ended)
        t.phase = TouchPhase::Ended;
      else if (f.moved && t.deltaPosition != Vector2{0})
        t.phase = TouchPhase::Moved;
      else
        t.phase = TouchPhase::Stationary;
      if (f.canceled || f.ended) f.finished = true;
    }
    f.lastReported = f.position;
    f.lastTime = now;
    f.moved = false;
    touches_.push_back(t);
  }

  const float dt = engine().clock().unscaledDeltaTime;
  for (auto& [name, list] : axes_)
    for (AxisState& a : list) {
      const float target = rawOf(a);
      a.raw = target;
      if (a.def.source != InputAxisSource::Keys) {
        a.value = target;
        continue;
      }
      // With sensitivity 3 and dt 0.02 the step is 0.06. A value of -0.5 whose target becomes 1
      // snaps to 0 and ends the frame at 0.06; without snap it would be -0.44.
      if (target != 0) {
        if (a.def.snap && a.value != 0 && (a.value > 0) != (target > 0)) a.value = 0;
        a.value = math::moveTowards(a.value, target, a.def.sensitivity * dt);
      } else {
        a.value = math::moveTowards(a.value, 0.0f, a.def.gravity * dt);
      }
    }
}

Touch InputSystem::getTouch(int i) const {
  if (i < 0 || i >= touchCount()) return Touch{};
  return touches_[static_cast<size_t>(i)];
}

// ---- Axes.

float InputSystem::rawOf(const AxisState& a) const {
  float v = 0;
  switch (a.def.source) {
    case InputAxisSource::Keys:
      // Opposite keys cancel to 0, so the value then falls back by gravity. Holding both a main
      // and an alternate key still counts as 1.
      v = ((getKey(a.pos) || getKey(a.altPos)) ? 1.0f : 0.0f) -
          ((getKey(a.neg) || getKey(a.altNeg)) ? 1.0f : 0.0f);
      break;
    case InputAxisSource::MouseX:
      v = mouseDelta_.x * a.def.sensitivity;
      break;
    case InputAxisSource::MouseY:
      v = mouseDelta_.y * a.def.sensitivity;
      break;
    case InputAxisSource::MouseScroll:
      v = scroll_.y * a.def.sensitivity;
      break;
  }
  return a.def.invert ? -v : v;
}

bool InputSystem::heldOf(const AxisState& a) const {
  // Direction is ignored, so left and right held together count as a held button although the axis
  // target is 0.
  return getKey(a.pos) || getKey(a.altPos) || getKey(a.neg) || getKey(a.altNeg);
}
bool InputSystem::downOf(const AxisState& a) const {
  return getKeyDown(a.pos) || getKeyDown(a.altPos) || getKeyDown(a.neg) || getKeyDown(a.altNeg);
}
bool InputSystem::upOf(const AxisState& a) const {
  return getKeyUp(a.pos) || getKeyUp(a.altPos) || getKeyUp(a.neg) || getKeyUp(a.altNeg);
}

void InputSystem::warnUnknown(std::string_view name) const {
  // The insert succeeds only the first time, which keeps a read repeated every frame from flooding
  // the log.
  if (warned_.insert(std::string(name)).second)
    Log::warning("Input axis or button " + std::string(name) + " is not set up");
}

namespace {
float larger(float physical, float virt) {
  // The strict comparison keeps the first argument on a tie: -0.4 against 0.4 gives -0.4.
  return std::fabs(virt) > std::fabs(physical) ? virt : physical;
}
}  // namespace

float InputSystem::getAxis(std::string_view name) const {
  const VirtualAxis* v = virtual_.axis(name);
  auto it = axes_.find(name);
  // With no physical entry the virtual axis alone decides, and the warning is logged only if that
  // is absent too.
  if (it == axes_.end()) {
    if (!v) warnUnknown(name);
    return v ? v->getValue() : 0.0f;
  }
  float best = 0;
  // Entries of equal magnitude resolve to the one defined first, since best is passed as the first
  // argument.
  for (const AxisState& a : it->second) best = larger(best, a.value);
  return v ? larger(best, v->getValue()) : best;
}

float InputSystem::getAxisRaw(std::string_view name) const {
  const VirtualAxis* v = virtual_.axis(name);
  auto it = axes_.find(name);
  if (it == axes_.end()) {
    if (!v) warnUnknown(name);
    return v ? v->getValue() : 0.0f;
  }
  float best = 0;
  for (const AxisState& a : it->second) {
    // Raw key axes read -1, 0 or 1.
    const float r = a.raw > 0 ? 1.0f : a.raw < 0 ? -1.0f : 0.0f;
    best = larger(best, a.def.source == InputAxisSource::Keys ? r : a.raw);
  }
  return v ? larger(best, v->getValue()) : best;
}

// The two member pointers must name the same phase, as in getButton, getButtonDown and
// getButtonUp, or virtual and physical buttons would answer different questions.
bool InputSystem::buttonIn(std::string_view name, bool (VirtualButton::*virtualPhase)() const,
                           bool (InputSystem::*axisPhase)(const AxisState&) const) const {
  const VirtualButton* v = virtual_.button(name);
  auto it = axes_.find(name);
  if (it == axes_.end() && !v) warnUnknown(name);
  if (v && (v->*virtualPhase)()) return true;
  if (it != axes_.end())
    for (const AxisState& a : it->second)
      if ((this->*axisPhase)(a)) return true;
  return false;
}

bool InputSystem::getButton(std::string_view name) const {
  return buttonIn(name, &VirtualButton::getButton, &InputSystem::heldOf);
}

bool InputSystem::getButtonDown(std::string_view name) const {
  return buttonIn(name, &VirtualButton::getButtonDown, &InputSystem::downOf);
}

bool InputSystem::getButtonUp(std::string_view name) const {
  return buttonIn(name, &VirtualButton::getButtonUp, &InputSystem::upOf);
}

}  // namespace engine
