#pragma once
// Builders of the two stock aircraft and a runway, rigged only by object names: a light
// propeller aeroplane and a helicopter with a basic rotor. The content files under
// content/aircraft/ are written from these.

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class FlightTemplates {
 public:
  // Resting on its wheels when `position` is on the ground (the wheels reach 1.05 below it).
  static engine::GameObject* buildAeroplane(const engine::Vector3& position);
  // Resting on its skids when `position` is on the ground.
  static engine::GameObject* buildHelicopter(const engine::Vector3& position);
  // A static box 400 wide whose top face is at height 0, reaching 2.9 km along +Z from the origin.
  static engine::GameObject* buildRunway();

  // A named child with a local placement; the building block of the rigs.
  static engine::GameObject* node(engine::GameObject& parent, const char* name,
                                  const engine::Vector3& position,
                                  const engine::Vector3& scale = engine::Vector3{1},
                                  const engine::Vector3& euler = engine::Vector3{0});

  static constexpr float kAeroplaneMass = 800;
  static constexpr float kHelicopterMass = 1000;
};

}  // namespace game
