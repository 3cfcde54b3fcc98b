/*
 * Answers key and axis queries from the engine's Input. Key queries pass through toKeyCode first
 * and end there when it gives None. Each query also checks that an engine is current before
 * touching Input, and otherwise reports idle: false for a key, 0 for an axis.
 */
#include "game/flight/PlatformFlightInput.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"

namespace game {

// A key without a case here maps to None, so keyHeld and keyDown report it as not pressed; a new
// GKey needs its own case to work.
engine::KeyCode PlatformFlightInput::toKeyCode(GKey key) {
  using K = engine::KeyCode;
  switch (key) {
    case GKey::A:
      return K::A;
    case GKey::B:
      return K::B;
    case GKey::D:
      return K::D;
    case GKey::E:
      return K::E;
    case GKey::F:
      return K::F;
    case GKey::G:
      return K::G;
    case GKey::Q:
      return K::Q;
    case GKey::R:
      return K::R;
    case GKey::S:
      return K::S;
    case GKey::T:
      return K::T;
    case GKey::W:
      return K::W;
    case GKey::Z:
      return K::Z;
    case GKey::Alpha0:
      return K::Alpha0;
    case GKey::Alpha1:
      return K::Alpha1;
    case GKey::Alpha2:
      return K::Alpha2;
    case GKey::Alpha3:
      return K::Alpha3;
    case GKey::Alpha4:
      return K::Alpha4;
    case GKey::Alpha5:
      return K::Alpha5;
    case GKey::Alpha6:
      return K::Alpha6;
    case GKey::Alpha7:
      return K::Alpha7;
    case GKey::Alpha8:
      return K::Alpha8;
    case GKey::Alpha9:
      return K::Alpha9;
    case GKey::Delete:
      return K::Delete;
    case GKey::Space:
      return K::Space;
    case GKey::Tab:
      return K::Tab;
    case GKey::LeftShift:
      return K::LeftShift;
    case GKey::LeftControl:
      return K::LeftControl;
    case GKey::KeypadPlus:
      return K::Equals;
    case GKey::KeypadMinus:
      return K::Minus;
    case GKey::Return:
      return K::Return;
    default:
      return K::None;
  }
}

const PlatformFlightInput& PlatformFlightInput::instance() {
  // Built on the first call and shared by later ones; the class adds no data of its own.
  static const PlatformFlightInput input;
  return input;
}

bool PlatformFlightInput::keyHeld(GKey key) const {
  const engine::KeyCode k = toKeyCode(key);
  // The order matters: && stops before getKey when the key is unmapped or no engine is current.
  return k != engine::KeyCode::None && engine::Engine::current() && engine::Input::getKey(k);
}

bool PlatformFlightInput::keyDown(GKey key) const {
  const engine::KeyCode k = toKeyCode(key);
  return k != engine::KeyCode::None && engine::Engine::current() && engine::Input::getKeyDown(k);
}

float PlatformFlightInput::axis(const std::string& name) const {
  if (!engine::Engine::current()) return 0;
  return engine::Input::getAxis(name);
}

}  // namespace game
