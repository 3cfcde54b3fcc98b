/*
 * Reads the type of one SDL event and builds the matching engine records: none for events it
 * ignores, two when the left mouse button also acts as a touch, otherwise one. Small helpers map
 * SDL's button numbers, axis ids and raw stick values to the engine's own, and window coordinates
 * are flipped so that y grows upwards. Whether the left button is held is the one thing remembered
 * between calls, so events have to arrive in order and through the same translator object.
 */
#include "engine/render/SdlInputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {
namespace {

// SDL counts left 1, middle 2, right 3, so right and middle trade places here. Extra buttons just
// shift down by one: SDL's 4 becomes 3, which cannot collide with the first three.
int mouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return sdlButton - 1;
  }
}

// An empty string means the axis has no engine name; translate() drops such events.
const char* axisName(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      return "Horizontal";
    case SDL_CONTROLLER_AXIS_LEFTY:
      return "Vertical";
    case SDL_CONTROLLER_AXIS_RIGHTX:
      return "Mouse X";
    case SDL_CONTROLLER_AXIS_RIGHTY:
      return "Mouse Y";
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      return "Left Trigger";
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      return "Right Trigger";
    default:
      return "";
  }
}

// Maps the raw range to -1..1 with a dead zone. The raw minimum -32768 would give slightly less
// than -1, hence the clamp. A half-pushed stick, raw 16384, is about 0.5 and comes out as (0.5 -
// 0.15) / 0.85, about 0.41; full deflection still reaches 1. Triggers take the same path without
// the flip.
float stickValue(Uint8 axis, Sint16 raw) {
  float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
  // SDL's sticks grow downwards; ours grow upwards.
  if (axis == SDL_CONTROLLER_AXIS_LEFTY || axis == SDL_CONTROLLER_AXIS_RIGHTY) v = -v;
  // Without this early exit a small push would change sign: 0.1 would give (0.1 - 0.15) / 0.85,
  // about -0.06.
  if (std::fabs(v) < SdlInputTranslator::kStickDeadZone) return 0;
  // Rescale so the value still starts at 0 just outside the dead zone.
  return math::sign(v) * (std::fabs(v) - SdlInputTranslator::kStickDeadZone) /
         (1.0f - SdlInputTranslator::kStickDeadZone);
}

}  // namespace

// A key SDL has no name for yields an empty string. The special cases below compare lower-case
// text, so they must follow the lower-casing.
std::string SdlInputTranslator::keyName(int sdlKeycode) {
  std::string n = SDL_GetKeyName(static_cast<SDL_Keycode>(sdlKeycode));
  std::transform(n.begin(), n.end(), n.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // SDL writes these as one word; key bindings use two.
  if (n == "pageup") return "page up";
  if (n == "pagedown") return "page down";
  return n;
}

std::vector<InputEventRecord> SdlInputTranslator::translate(const void* sdlEvent, int windowWidth,
                                                            int windowHeight) {
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  const auto h = static_cast<float>(windowHeight);
  // Expects window coordinates measured from the top: in a 600-high window y 0 becomes 600 and y
  // 150 becomes 450.
  auto screen = [&](float x, float y) { return Vector2{x, h - y}; };
  std::vector<InputEventRecord> out;
  switch (e.type) {
    case SDL_QUIT:
      out.push_back({InputEventKind::Quit, ""});
      break;
    case SDL_KEYDOWN:
      // A held key makes SDL send repeated key-downs; skipping them leaves one KeyDown per press.
      if (!e.key.repeat) out.push_back({InputEventKind::KeyDown, keyName(e.key.keysym.sym)});
      break;
    case SDL_KEYUP:
      out.push_back({InputEventKind::KeyUp, keyName(e.key.keysym.sym)});
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // a touch SDL copied into the mouse
      InputEventRecord r{InputEventKind::MouseMove, ""};
      r.position = screen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      // A motion has no origin, so its y is negated and not subtracted from the height.
      r.delta = {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
      out.push_back(r);
      // While the left button is down the same motion is also reported as a drag of the mouse's
      // touch, after the mouse record.
      if (primaryHeld_) {
        InputEventRecord t = r;
        t.kind = InputEventKind::TouchMoved;
        t.touchId = kMouseTouchId;
        out.push_back(t);
      }
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      InputEventRecord r{down ? InputEventKind::MouseDown : InputEventKind::MouseUp, ""};
      r.button = mouseButtonIndex(e.button.button);
      r.position = screen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      out.push_back(r);
      // The touch follows changes of the held state, so TouchBegan and TouchEnded strictly
      // alternate: a second press without a release between, or a release without a press, yields
      // the mouse record alone.
      if (r.button == 0 && down != primaryHeld_) {
        primaryHeld_ = down;
        InputEventRecord t = r;
        t.kind = down ? InputEventKind::TouchBegan : InputEventKind::TouchEnded;
        t.touchId = kMouseTouchId;
        out.push_back(t);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      InputEventRecord r{InputEventKind::MouseWheel, ""};
      r.delta = {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)};
      out.push_back(r);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // a mouse SDL copied into a touch
      InputEventRecord r{e.type == SDL_FINGERDOWN ? InputEventKind::TouchBegan
                         : e.type == SDL_FINGERUP ? InputEventKind::TouchEnded
                                                  : InputEventKind::TouchMoved,
                         ""};
      r.touchId = static_cast<long long>(e.tfinger.fingerId);
      // SDL gives finger positions as fractions of the window. In an 800 by 600 window (0.25,
      // 0.25) is scaled to (200, 150), then flipped to (200, 450).
      r.position = screen(e.tfinger.x * static_cast<float>(windowWidth), e.tfinger.y * h);
      r.delta = {e.tfinger.dx * static_cast<float>(windowWidth), -e.tfinger.dy * h};
      out.push_back(r);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const char* name = axisName(e.caxis.axis);
      if (!*name) break;
      InputEventRecord r{InputEventKind::AxisChanged, name};
      r.value = stickValue(e.caxis.axis, e.caxis.value);
      out.push_back(r);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const char* name = SDL_GameControllerGetStringForButton(
          static_cast<SDL_GameControllerButton>(e.cbutton.button));
      // SDL returns null for a button it cannot name, and a std::string must not be built from
      // null. Such a button is still reported, with an empty name, unlike an unnamed axis.
      out.push_back({e.type == SDL_CONTROLLERBUTTONDOWN ? InputEventKind::ButtonDown
                                                        : InputEventKind::ButtonUp,
                     name ? name : ""});
      break;
    }
    default:
      break;
  }
  return out;
}

}  // namespace engine
