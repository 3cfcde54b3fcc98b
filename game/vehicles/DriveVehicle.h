#pragma once
// The player's way into and out of vehicles. Standing in a vehicle's door trigger (tag
// "HandleTrigger") and asking to get in (F held with keys, or the driving kit's get-in button
// on screen) starts a scripted sequence: the player walks to the handle, the door swings open,
// the player climbs in and sits, the door shuts, and the camera and controls go to the vehicle.
// Asking to leave plays the way out. The character is moved by fixed speeds, not physics, and
// each step waits on the normalised time of the player's current animation state. Cars and
// tanks share the car sequence, helicopters have their own door timings, bikes have no door.

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/MissionLookup.h"
#include "game/vehicles/CameraViewSetting.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/ThirdPersonInput.h"

namespace engine {
class Animator;
class AudioSource;
}  // namespace engine
namespace driving {
class BikePhysics;
class CarPhysics;
class ControlManager;
class TrafficAI;
}  // namespace driving
namespace TarnHeli {
class HelicopterController;
}
class BikeComponents;
class CarComponents;

// The player's own parts that are switched off while driving.
struct CharacterComponents {
  engine::Ref<engine::Rigidbody> myRigidbody;
  engine::Ref<engine::Collider> myCollider;
  engine::Ref<engine::Component> myNavMeshObstacle;  // not switched
  engine::Ref<shooter::ThirdPersonInput> myThirdPerson_Controller;
  engine::Ref<shooter::ThirdPersonController> myThirdPerson_vController;

  void describe(engine::Fields& f) {
    f("myRigidbody", myRigidbody)("myCollider", myCollider)("myNavMeshObstacle", myNavMeshObstacle)(
        "myThirdPerson_Controller", myThirdPerson_Controller)("myThirdPerson_vController",
                                                              myThirdPerson_vController);
  }
};

enum class PlayerCarStatus : int32_t {
  Idle = 0,
  OpenDoor = 1,
  inCar = 2,
  RollDoor = 3,
  Sit = 4,
  OutCar = 5,
  CloseDoor = 6
};
SKYWAY_ENUM(PlayerCarStatus, Idle, OpenDoor, inCar, RollDoor, Sit, OutCar, CloseDoor)

enum class PlayerBikeStatus : int32_t { Idle = 0, GettingOn = 1, Sit = 2, GettingOff = 3 };
SKYWAY_ENUM(PlayerBikeStatus, Idle, GettingOn, Sit, GettingOff)

class DriveVehicle : public engine::Component {
 public:
  CharacterComponents characterComponents;
  PlayerCarStatus playerCarStatus = PlayerCarStatus::Idle;
  PlayerBikeStatus playerBikeStatus = PlayerBikeStatus::Idle;
  bool gettingOnCar = false;
  bool gettingOnBike = false;
  bool gettingOnTank = false;
  bool gettingOnHeli = false;
  engine::Ref<engine::AudioSource> myAudiosource;
  engine::Ref<engine::Animator> m_AnimationStates;
  std::shared_ptr<engine::AudioClip> drivingMusic;
  std::shared_ptr<engine::AudioClip> WalkingMusic;
  engine::Ref<CarComponents> carComponents;
  engine::Ref<BikeComponents> bikeComponents;
  engine::Ref<driving::TrafficAI> m_TrafficAI;
  engine::Ref<TarnHeli::HelicopterController> HeliController;
  engine::Ref<driving::CarPhysics> m_CarPhysics;
  engine::Ref<driving::BikePhysics> m_BikePhysics;
  engine::Ref<engine::GameObject> handleTrigger;
  engine::Ref<engine::GameObject> door;
  engine::Ref<engine::GameObject> sitPoint;

  // Speeds of the scripted motion.
  static constexpr float kWalkSpeed = 3;      // units per second toward a target point
  static constexpr float kTurnSpeed = 250;    // degrees per second toward its rotation
  static constexpr float kSettleSpeed = 500;  // degrees per second settling into the seat

  void ComponentsStatus(bool active);
  void GetinCar();
  void GetinHeli();
  void GetinBike();

  // True while any sequence runs.
  bool inSequence() const { return gettingOnCar || gettingOnBike || gettingOnHeli; }
  // The get-in wish as the current control mode reads it, and the wish to get out.
  bool entryRequest() const;
  bool leaveRequest() const;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void onTriggerStay(engine::Collider& other) override;
  void onTriggerExit(engine::Collider& other) override;

 private:
  void carSequence(bool heli);
  void select(engine::Collider& other);
  void showGetIn(bool shown);
  void playMusic(const std::shared_ptr<engine::AudioClip>& clip);
  float stateTime();
  void restart();
  void setStatus(std::string_view parameter, float value);
  void approach(const engine::GameObject& target);
  bool arrived(const engine::GameObject& target) const;
  void settle();
  void swingDoor(engine::GameObject* pivot, float angle, float rate);
  void seatCamera(bool on, int mode, const CameraViewSetting* views);
  void uprightYaw();
  bool ready();

  engine::Ref<driving::ControlManager> controls_;
  missions::OnceLog log_;
};
