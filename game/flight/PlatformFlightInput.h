#pragma once
// The flight keys and axes read from the engine's input system. The keyboard has no keypad
// keys here, so the sensitivity keys sit on "=" (plus) and "-" (minus) of the main row.

#include "engine/input/KeyCode.h"
#include "game/flight/FlightInput.h"

namespace game {

class PlatformFlightInput : public FlightInputSource {
 public:
  static engine::KeyCode toKeyCode(GKey key);
  static const PlatformFlightInput& instance();

  bool keyHeld(GKey key) const override;
  bool keyDown(GKey key) const override;
  float axis(const std::string& name) const override;
};

}  // namespace game
