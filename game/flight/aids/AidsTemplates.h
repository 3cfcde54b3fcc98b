#pragma once
// The city's aircraft: the stock aeroplane on wheel colliders with landing gear, its control
// surfaces and engine rigged to the flight laws' pivots ("cailerons", "celevator", "crudder",
// "cthrottle"), a gun, a chase camera auxiliary and a controller; and the stock helicopter with
// its camera auxiliary and controller. Both carry box figures so they can be seen. The
// template files under content/templates/ are written from these.

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace game {

class AidsTemplates {
 public:
  // Resting on its wheels when `position` is on the ground.
  static engine::GameObject* buildCityAeroplane(const engine::Vector3& position);
  static engine::GameObject* buildCityHelicopter(const engine::Vector3& position);

  // How far below the aeroplane's origin its tyres touch at rest.
  static constexpr float kAeroplaneWheelDrop = 0.95f;
};

}  // namespace game
