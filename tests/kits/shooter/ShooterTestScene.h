#pragma once
// Scenes the shooter kit's tests and benchmarks share: ground, walls, steps and ramps as static
// boxes, a player capsule with the kit's components, and enemies.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace shooter {
class EnemyController;
class Health;
class ShootingWeapon;
class ThirdPersonCamera;
class ThirdPersonController;
class WeaponManager;
}  // namespace shooter

namespace shootertest {

constexpr float kStep = 0.02f;  // one physics step per frame

// An engine with the services the kit's components use, added at setup as the app does.
class ShooterEngine : public engine::Engine {
 public:
  explicit ShooterEngine(engine::EngineOptions options = {});
};
constexpr float kRadius = 0.3f;
constexpr float kHeight = 1.8f;

// A static box; `top` variants put the upper face at a height.
engine::GameObject* addBox(const engine::Vector3& centre, const engine::Vector3& size,
                           const char* name = "Box");
engine::GameObject* addGround(float top = 0.0f, float size = 200.0f);
// A ramp rising along +z at `degrees`, its low edge on the ground at z = startZ.
engine::GameObject* addRamp(float degrees, float startZ, float width = 6.0f, float length = 8.0f);

struct Player {
  engine::GameObject* object = nullptr;
  shooter::ThirdPersonController* controller = nullptr;
  shooter::Health* health = nullptr;
  shooter::WeaponManager* weapons = nullptr;
};
// A capsule player standing with its feet at `feet`, tagged "Player".
Player addPlayer(const engine::Vector3& feet);
// A gun with the given damage and no effects, held by `owner`'s weapon manager when it has one.
shooter::ShootingWeapon* addGun(engine::GameObject& owner, float damage = 10.0f);

// A target standing at `centre`: a 1 x 2 x 1 box collider with a Health of `health`.
engine::GameObject* addTarget(const engine::Vector3& centre, float health = 100.0f,
                              const char* name = "Target");
// An AI enemy with its feet at `feet`, facing along `facing`, holding a gun of `damage`.
struct Enemy {
  engine::GameObject* object = nullptr;
  shooter::EnemyController* ai = nullptr;
  shooter::Health* health = nullptr;
  shooter::ShootingWeapon* gun = nullptr;
};
Enemy addEnemy(const engine::Vector3& feet, const engine::Vector3& facing = {0, 0, 1},
               float damage = 10.0f);
// Builds the navigation mesh from every static box collider in the scene.
bool bakeNavMesh(engine::Engine& engine);

// Steps `seconds` of frames of kStep.
void simulate(engine::Engine& engine, float seconds);
// The gap between the capsule's surface and the plane x = wallX (wall on the +x side).
float gapToWallX(const engine::GameObject& player, float wallX);

}  // namespace shootertest
