#pragma once
// The city's drivable vehicles, built from primitives that read as vehicles: a body, a cabin,
// wheels that turn and steer, a door on a hinge. Each carries its physics, its traffic brain
// and its switchboard with the door pivot, the handle point ("HandleTrigger"), the seat, an AI
// driver and the camera framing. The template files under content/templates/ are written from
// these builders.

#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

class VehicleTemplates {
 public:
  // A saloon in `color`, parked with its engine off.
  static engine::GameObject* buildCar(const std::string& name, const engine::Color& color);
  static engine::GameObject* buildTaxi();
  // The police car: a chasing car (traffic status 4) with the arrest zone the police use.
  static engine::GameObject* buildPoliceCar();
  static engine::GameObject* buildBike();
  // A tank with a turret that fires missiles.
  static engine::GameObject* buildTank();

  // Height of a car's origin above the road at rest.
  static constexpr float kCarRideHeight = 0.65f;
};
