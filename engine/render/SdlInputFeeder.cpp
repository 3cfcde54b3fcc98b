/*
 * Feeds window events into the input system. The listener set by attach() translates each SDL
 * event into records, scales them to pixels and passes them to apply(), which updates keys, mouse,
 * touches and virtual controls. apply() then reports the record to tap_, if one is set, along with
 * its finger number or -1.
 */
#include "engine/render/SdlInputFeeder.h"

#include "engine/input/InputSystem.h"
#include "engine/render/Window.h"

namespace engine {

SdlInputFeeder::SdlInputFeeder(InputSystem& input) : input_(input) {}

SdlInputFeeder::~SdlInputFeeder() {
  detach();
}

// Maps a touch id to its finger number, or returns -1 for an unknown touch when allocate is false.
int SdlInputFeeder::fingerFor(long long touchId, bool allocate) {
  if (auto it = fingers_.find(touchId); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // Finger ids are the smallest free numbers, as on a phone: the first finger down is 0.
  int id = 0;
  // Tries 0, 1, 2 and so on until no finger holds the number: with 0 and 2 taken, the new finger
  // gets 1.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& [t, f] : fingers_) taken = taken || f == id;
    if (!taken) break;
  }
  fingers_[touchId] = id;
  return id;
}

void SdlInputFeeder::apply(const InputEventRecord& r) {
  auto tap = [&](int finger) {
    if (tap_) tap_(r, finger);
  };
  switch (r.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      // An unknown key name is dropped and not reported to tap_.
      if (KeyCode k = keyFromName(r.name); k != KeyCode::None) {
        input_.setKey(k, r.kind == InputEventKind::KeyDown);
        tap(-1);
      }
      break;
    case InputEventKind::MouseMove:
      input_.setMousePosition(r.position);
      tap(-1);
      break;
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      input_.setMousePosition(r.position);
      input_.setMouseButton(r.button, r.kind == InputEventKind::MouseDown);
      tap(-1);
      break;
    case InputEventKind::MouseWheel:
      input_.addMouseScroll(r.delta);
      tap(-1);
      break;
    case InputEventKind::TouchBegan: {
      const int f = fingerFor(r.touchId, true);
      input_.touchBegin(f, r.position);
      tap(f);
      break;
    }
    case InputEventKind::TouchMoved:
      // A touch whose beginning was not seen has no finger and is ignored.
      if (int f = fingerFor(r.touchId, false); f >= 0) {
        input_.touchMove(f, r.position);
        tap(f);
      }
      break;
    case InputEventKind::TouchEnded:
      if (int f = fingerFor(r.touchId, false); f >= 0) {
        input_.touchEnd(f);
        // Frees the number for the next finger down.
        fingers_.erase(r.touchId);
        tap(f);
      }
      break;
    case InputEventKind::AxisChanged: {
      // Registered on the first event for this name and reused afterwards.
      auto& axis = axes_[r.name];
      if (!axis) axis = input_.virtualInput().registerAxis(r.name);
      axis->update(r.value);
      tap(-1);
      break;
    }
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp: {
      auto& button = buttons_[r.name];
      if (!button) button = input_.virtualInput().registerButton(padButtonName(r.name));
      // Through the latch, so the next frame sees the press as an edge.
      input_.feedVirtualButton(button->name(), r.kind == InputEventKind::ButtonDown);
      tap(-1);
      break;
    }
    case InputEventKind::Quit:
      break;
  }
}

void SdlInputFeeder::attach(Window& window) {
  detach();
  window_ = &window;
  listener_ = window.addEventListener([this](const void* e) {
    const int w = window_->windowWidth(), h = window_->windowHeight();
    // Input works in pixels; SDL's mouse works in points (they differ on dense screens).
    const float sx = w > 0 ? static_cast<float>(window_->width()) / static_cast<float>(w) : 1.0f;
    const float sy = h > 0 ? static_cast<float>(window_->height()) / static_cast<float>(h) : 1.0f;
    input_.setScreenSize(window_->width(), window_->height());
    for (InputEventRecord r : translator_.translate(e, w, h)) {
      // With 1600 pixels across 800 points, sx is 2 and x = 100 becomes 200.
      r.position *= Vector2{sx, sy};
      r.delta *= Vector2{sx, sy};
      apply(r);
    }
  });
}

// Removes the listener, which captures this, and does nothing more when no window is attached.
void SdlInputFeeder::detach() {
  if (window_) window_->removeEventListener(listener_);
  window_ = nullptr;
  listener_ = 0;
}

}  // namespace engine
