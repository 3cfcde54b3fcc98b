#pragma once
// The arcade helicopter: an engine force that fades out with height lifts the body, a two-axis
// movement input pushes it forward or back and yaws it, and the visible model (the body's first
// child) tilts toward the motion. The climb and descend buttons of the driving kit set the
// engine force; in the joystick scheme the stick sets the movement input.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/vehicles/ControlMode.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

class HeliInputJoystick;
class HeliRotorController;

namespace TarnHeli {

class HelicopterController : public engine::Component {
 public:
  ControlMode controlMode = ControlMode::buttons;
  bool activeControl = true;  // cleared while nobody sits in the helicopter
  float gyroX = 0;
  float gyroY = 0;
  float offsety = 0;
  engine::Ref<engine::AudioSource> HelicopterSound;
  engine::Ref<engine::Rigidbody> HelicopterModel;
  engine::Ref<HeliRotorController> MainRotorController;
  engine::Ref<HeliRotorController> SubRotorController;
  float TurnForce = 10;
  float ForwardForce = 10;
  float ForwardTiltForce = 20;  // degrees of pitch at full forward input
  float TurnTiltForce = 30;     // degrees of roll at full sideways input
  float EffectiveHeight = 100;  // world height where the lift has faded to nothing
  float turnTiltForcePercent = 1.5f;
  float turnForcePercent = 1.3f;
  // Held on-screen direction buttons; the force model steers by hMove only.
  bool Move_up = false;
  bool Move_Down = false;
  bool Forward_move = false;
  bool Backward_move = false;
  bool Right_move = false;
  bool Left_move = false;
  bool Buttoncntl_movementchk = false;
  engine::Vector2 hMove{0};  // x: turn, y: forward (+) / backward (-), each in [-1, 1]
  engine::Vector2 hTilt{0};  // smoothed roll (x) and pitch (y) of the visible model, degrees
  float hTurn = 0;
  bool IsOnGround = true;  // touching something on the "MiniMap" layer
  engine::Ref<HeliInputJoystick> JoystickController;
  float tempY = 0;
  float tempX = 0;
  float MaxY = 0;
  float MaxX = 0;

  static constexpr float kMaxEngineForce = 100;
  static constexpr float kCruiseInput = 0.2f;  // forward input a released stick settles to
  static constexpr float kReleaseRate = 0.5f;  // per second

  // 0 to 100. Setting it also spins the rotors and pitches the engine sound.
  float EngineForce() const { return _engineForce; }
  void setEngineForce(float v);

  void LiftProcess();
  void MoveProcess();
  void TiltProcess();

  void speedup_pointerdown() { Move_up = true; }
  void speedup_pointerup() { Move_up = false; }
  void speeddown_pointerdown() { Move_Down = true; }
  void speeddown_pointerup() { Move_Down = false; }
  void Forward_move_pointerdown() { Forward_move = true; }
  void Forward_move_pointerdoUp() { Forward_move = false; }
  void Backward_move_pointerdown() { Backward_move = true; }
  void Backward_move_pointerdoUp() { Backward_move = false; }
  void Right_move_pointerdown() { Right_move = true; }
  void Right_move_pointerdoUp() { Right_move = false; }
  void Left_move_pointerdown() { Left_move = true; }
  void Left_move_pointerdoUp() { Left_move = false; }

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void onCollisionEnter(engine::Collision& collision) override;
  void onCollisionExit(engine::Collision& collision) override;

 private:
  void joystickInput(float dt);

  float _engineForce = 0;
};

}  // namespace TarnHeli
