#pragma once
// The part every on-screen stick shares: the geometry of a drag (clamped to a radius, a radial
// dead zone) and the two named virtual axes it publishes on, claimed when the stick is enabled
// and let go when it is disabled. Sticks differ only in how their base and knob move.

#include <string>

#include "engine/core/Math.h"
#include "kits/ui/VirtualAxisClaim.h"

namespace engine {
class Engine;
}

namespace ui {

class JoystickCore {
 public:
  struct Opened {
    bool horizontal = false;  // true when that axis was registered anew
    bool vertical = false;
  };

  // Claims the axes in use; an unused axis is neither claimed nor written.
  Opened open(engine::Engine& engine, const std::string& horizontalName,
              const std::string& verticalName, bool useHorizontal = true, bool useVertical = true);
  // Lets go of both axes (an axis the sticks registered goes with its last claim).
  void close();
  bool isOpen() const { return horizontal_.claimed() || vertical_.claimed(); }

  // `value.x` on the horizontal axis, `value.y` on the vertical one. `engaged` while a finger
  // is on the stick: a stick at rest never overrides an engaged stick of the same axis name.
  void publish(const engine::Vector2& value, bool engaged);

  VirtualAxisClaim& horizontal() { return horizontal_; }
  VirtualAxisClaim& vertical() { return vertical_; }

  // `offset` shortened to at most `radius`; a radius of 0 or less holds the stick centred.
  static engine::Vector2 clampToRadius(const engine::Vector2& offset, float radius);
  // A value of length up to 1 with a radial dead zone (a fraction of the radius): inside it
  // reads 0, outside it the rest is stretched so the rim still reads 1 and there is no jump.
  static engine::Vector2 applyDeadZone(const engine::Vector2& value, float deadZone);
  // What a stick pushed by `offset` reads: clamped to the radius, as a fraction of it, past the
  // dead zone.
  static engine::Vector2 valueOf(const engine::Vector2& offset, float radius, float deadZone);

 private:
  VirtualAxisClaim horizontal_;
  VirtualAxisClaim vertical_;
};

}  // namespace ui
