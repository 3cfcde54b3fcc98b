#pragma once
// A small playground for the bot and the input tests: a walled yard with a navigation mesh, a
// player body driven by the movement axes relative to an orbit camera turned by the look axes,
// a hitscan gun on "Fire1", enemies with the shooter kit's health (dead ones stay where they
// fell), and boxes scattered from the engine's seed.
// The game's own character and camera live in kits/shooter; these stand-ins read the same
// input names so the bot is tested without them.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace bottest {

// Moves its body along the movement axes, relative to the camera's flat forward.
class TestWalker : public engine::Component {
 public:
  float speed = 5.0f;  // metres per second at full throw
  engine::Ref<engine::Transform> camera;
  void fixedUpdate() override;
};

// Orbits the player from the look axes: degrees per unit of axis per frame, pitch clamped.
class TestOrbitCamera : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float sensitivityX = 4.0f;
  float sensitivityY = 4.0f;
  float distance = 5.0f;
  float yaw = 0, pitch = 10;
  void lateUpdate() override;
};

// Fires a ray from the camera on each press of "Fire1"; what it hits first past the shooter
// takes the damage on its shooter::Health.
class TestGun : public engine::Component {
 public:
  engine::Ref<engine::Transform> camera;
  float damage = 40;
  // 0: shots leave from the camera. Otherwise from this far above the player's origin, toward
  // what the camera's centre ray meets, as a gun in the hand fires at the crosshair.
  float muzzleHeight = 0;
  int shots = 0;
  void update() override;
};

// Drops `count` boxes at random points of the yard when it starts, from the engine's seed.
class TestScatter : public engine::Component {
 public:
  int count = 6;
  void start() override;
};

struct Yard {
  engine::GameObject* player = nullptr;
  engine::GameObject* camera = nullptr;
  TestWalker* walker = nullptr;
  TestOrbitCamera* orbit = nullptr;
  TestGun* gun = nullptr;
  std::vector<engine::GameObject*> enemies;
};

// A 60 x 60 yard; a wall across the middle (x from -15 to 15 at z = 0) that a walk from the
// south half to the north half has to go round; the player at (0, 0, -15) facing +Z; a
// "Landmark" at (0, 0, 20); a solid 4 x 3 x 4 "Kiosk" centred at (20, 1.5, -20). Builds the
// navigation mesh.
// `cover`: one enemy only, at (0, 1, -5), behind a 1.3 m wall at z = -10 that the camera looks
// over but a gun held at 1 m cannot shoot over.
Yard buildYard(engine::Engine& engine, int enemies = 0, int scatter = 0, bool cover = false);

// One frame of 1/60 s.
constexpr float kFrame = 1.0f / 60.0f;

}  // namespace bottest
