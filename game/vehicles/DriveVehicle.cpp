/*
 * Turns a request made inside a handle trigger into a frame-by-frame sequence that carries the
 * player into a vehicle and out again. Trigger contacts reach select, which stores the vehicle's
 * parts and raises one gettingOn flag; update then runs the matching sequence until its last step
 * clears that flag. The flag, the status enum and the stored references are shared by the methods:
 * the enum says where the sequence stands, and the flag also blocks a new selection. Once the walk
 * to the handle is done, steps change when the animation time passes a threshold, so each change
 * also sets the animator's step number.
 */
#include "game/vehicles/DriveVehicle.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/CustomGameManager.h"
#include "game/vehicles/AIContoller.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/BikePhysics.h"
#include "kits/driving/CarPhysics.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "kits/shooter/ThirdPersonCamera.h"
#include "kits/shooter/ThirdPersonController.h"
#include "kits/shooter/ThirdPersonInput.h"

SKYWAY_REGISTER(DriveVehicle)
    .method("ComponentsStatus", &DriveVehicle::ComponentsStatus)
    .method("GetinCar", &DriveVehicle::GetinCar)
    .method("GetinHeli", &DriveVehicle::GetinHeli)
    .method("GetinBike", &DriveVehicle::GetinBike);

namespace math = engine::math;
using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kHandleTrigger = "HandleTrigger";

// The switchboard components are looked up on the topmost ancestor, so a handle can sit at
// whatever depth below it.
GameObject& rootOf(GameObject& g) { return g.transform().root().gameObject(); }

// Animation names of one sequence.
struct SequenceNames {
  // Float parameter that takes the step number: 1 on reaching the handle, up to 6 for cars and
  // helicopters and up to 3 for bikes.
  const char* status;
  // Bool parameter, set on reaching the handle and cleared partway through the last step.
  const char* drive;
  // State played from its beginning once the player stands at the handle.
  const char* state;
};
constexpr SequenceNames kCar{"CarStatus", "DriveCar", "Drive Car"};
constexpr SequenceNames kHeli{"HeliStatus", "DriveHeli", "Drive Heli"};
constexpr SequenceNames kBike{"BikeStatus", "DriveBike", "Drive Bike"};

}  // namespace

void DriveVehicle::describe(engine::Fields& f) {
  Component::describe(f);
  f("characterComponents", characterComponents)("playerCarStatus", playerCarStatus)(
      "playerBikeStatus", playerBikeStatus)("gettingOnCar", gettingOnCar)(
      "gettingOnBike", gettingOnBike)("gettingOnTank", gettingOnTank)(
      "gettingOnHeli", gettingOnHeli)("myAudiosource", myAudiosource)(
      "m_AnimationStates", m_AnimationStates)("drivingMusic", drivingMusic)(
      "WalkingMusic", WalkingMusic)("carComponents", carComponents)(
      "bikeComponents", bikeComponents)("m_TrafficAI", m_TrafficAI)(
      "HeliController", HeliController)("m_CarPhysics", m_CarPhysics)(
      "m_BikePhysics", m_BikePhysics)("handleTrigger", handleTrigger)("door", door)("sitPoint",
                                                                                    sitPoint);
}

void DriveVehicle::start() {
  m_AnimationStates = getComponent<engine::Animator>();
  controls_ = gameObject().engine().findObjectOfType<driving::ControlManager>(true);
}

// ---- Requests and the switched parts.

bool DriveVehicle::entryRequest() const {
  // Keys use the same F for both wishes, so the sequence's step decides what it means. Touch mode
  // reads c.driving as the wanted state: true asks to get in here, false asks to get out in
  // leaveRequest.
  const auto& c = gameObject().engine().service<driving::ControlFlags>();
  return (c.controlMode == driving::ControlMode::simple &&
          engine::Input::getKey(engine::KeyCode::F)) ||
         (c.controlMode == driving::ControlMode::touch && c.driving);
}

bool DriveVehicle::leaveRequest() const {
  const auto& c = gameObject().engine().service<driving::ControlFlags>();
  return (c.controlMode == driving::ControlMode::simple &&
          engine::Input::getKey(engine::KeyCode::F)) ||
         (c.controlMode == driving::ControlMode::touch && !c.driving);
}

void DriveVehicle::ComponentsStatus(bool active) {
  CharacterComponents& cc = characterComponents;
  // Kinematic and lock input are the inverse of active: while driving, the body must ignore
  // physics, because approach and settle write its transform directly.
  if (cc.myRigidbody) cc.myRigidbody->setIsKinematic(!active);
  if (cc.myCollider) cc.myCollider->setEnabled(active);
  if (cc.myThirdPerson_Controller) cc.myThirdPerson_Controller->setLockInput(!active);
  if (cc.myThirdPerson_vController) cc.myThirdPerson_vController->setEnabled(active);
}

void DriveVehicle::showGetIn(bool shown) {
  if (controls_) controls_->showGetIn(shown);
}

void DriveVehicle::playMusic(const std::shared_ptr<engine::AudioClip>& clip) {
  // Only a change of music restarts it; standing in a trigger does not replay it every step.
  if (!myAudiosource || myAudiosource->clip == clip) return;
  myAudiosource->clip = clip;
  myAudiosource->play();
}

// ---- Selection.

void DriveVehicle::onTriggerStay(engine::Collider& other) {
  if (other.compareTag(kHandleTrigger)) select(other);
}

void DriveVehicle::onTriggerExit(engine::Collider& other) {
  if (!other.compareTag(kHandleTrigger)) return;
  // The sequence switches the player's collider off, which ends every contact: those exits are
  // no walking away.
  if (inSequence()) return;
  showGetIn(false);
  // WalkingMusic is asked for only here, so after a ride the driving music goes on until the
  // player walks out of a handle trigger.
  playMusic(WalkingMusic);
}

void DriveVehicle::select(engine::Collider& other) {
  // One vehicle at a time: while a sequence runs, other handles nearby choose nothing.
  if (inSequence()) return;
  engine::Log::info("here");
  showGetIn(true);
  // Contact alone only shows the prompt. The trigger callback repeats while the player stands
  // there, so the request is polled again each time.
  if (!entryRequest()) return;
  playMusic(drivingMusic);

  GameObject& root = rootOf(other.gameObject());
  CustomGameManager* game = CustomGameManager::Instance.get(gameObject().engine());
  auto* car = root.getComponent<CarComponents>();
  // Helicopters are tested first because their root may carry CarComponents too, which carSequence
  // uses for the door, handle and seat; the car branch would claim such a root.
  if (auto* heli = root.getComponentInChildren<TarnHeli::HelicopterController>()) {
    carComponents = car;
    HeliController = heli;
    if (car) {
      door = car->door;
      handleTrigger = car->handleTrigger;
      sitPoint = car->sitPoint;
    }
    // Each branch that finds a vehicle raises its own flag and lowers the others, so update has a
    // single sequence to run.
    gettingOnHeli = true;
    gettingOnCar = gettingOnBike = gettingOnTank = false;
  } else if (!gettingOnBike && car) {
    if (game) game->tankTouchPad(car->haveWeapon());
    carComponents = car;
    m_TrafficAI = root.getComponent<driving::TrafficAI>();
    m_CarPhysics = root.getComponent<driving::CarPhysics>();
    door = car->door;
    handleTrigger = car->handleTrigger;
    sitPoint = car->sitPoint;
    gettingOnCar = true;
    gettingOnBike = gettingOnTank = gettingOnHeli = false;
  } else if (auto* bike = root.getComponent<BikeComponents>(); !gettingOnCar && bike) {
    if (game) game->tankTouchPad(car != nullptr);
    bikeComponents = bike;
    m_TrafficAI = root.getComponent<driving::TrafficAI>();
    m_BikePhysics = root.getComponent<driving::BikePhysics>();
    handleTrigger = bike->handleTrigger;
    sitPoint = bike->sitPoint;
    gettingOnBike = true;
    gettingOnCar = gettingOnTank = gettingOnHeli = false;
  } else {
    return;
  }
  showGetIn(false);
}

// ---- Motion.

bool DriveVehicle::ready() {
  // Looked up again when missing, so an Animator that appears after start is still picked up.
  if (!m_AnimationStates) m_AnimationStates = getComponent<engine::Animator>();
  if (!m_AnimationStates) {
    log_.warn("animator", "DriveVehicle: the player has no Animator; the sequence waits");
    return false;
  }
  return true;
}

float DriveVehicle::stateTime() {
  // The sequences read 0 as the beginning of the state and 1 as its end. The animator is not
  // checked here, so callers go through ready() first.
  return m_AnimationStates->getCurrentAnimatorStateInfo(0).normalizedTime;
}

void DriveVehicle::restart() {
  // Rewinds the state now playing to time 0. Otherwise the next step could still read the finished
  // time of 1 or more and end at once. With no state name there is nothing to replay.
  const engine::AnimatorStateInfo s = m_AnimationStates->getCurrentAnimatorStateInfo(0);
  if (!s.name.empty()) m_AnimationStates->Play(s.name, 0, 0.0f);
}

void DriveVehicle::setStatus(std::string_view parameter, float value) {
  m_AnimationStates->setFloat(parameter, value);
}

void DriveVehicle::approach(const GameObject& target) {
  // Position and rotation advance together, each at its own speed. With a frame of 0.02 s the
  // player moves 0.06 units and turns 5 degrees, so a quarter turn takes 18 frames however short
  // the walk is.
  engine::Transform& t = transform();
  const float dt = engine::Time::deltaTime();
  const engine::Transform& goal = target.transform();
  // Within one step the player lands exactly on the goal, so the arrival test always passes.
  const Vector3 p = t.position(), to = goal.position();
  t.setPosition(
      math::distance(p, to) <= kWalkSpeed * dt ? to : math::moveTowards(p, to, kWalkSpeed * dt));
  t.setRotation(math::rotateTowards(t.rotation(), goal.rotation(), kTurnSpeed * dt));
}

bool DriveVehicle::arrived(const GameObject& target) const {
  // The limits are tight: 1e-10 is a squared distance, so 0.00001 units, and the dot allows about
  // 0.16 degrees. This works because approach lands on the goal exactly instead of closing in on
  // it forever.
  const engine::Transform& t = transform();
  const engine::Transform& goal = target.transform();
  const Vector3 d = t.position() - goal.position();
  // The absolute dot: q and -q are the same rotation.
  return glm::dot(d, d) < 1e-10f && std::fabs(glm::dot(t.rotation(), goal.rotation())) > 0.999999f;
}

void DriveVehicle::settle() {
  // Local identity means facing as the seat does, since the player has been a child of sitPoint
  // since the walk began.
  engine::Transform& t = transform();
  t.setLocalRotation(math::rotateTowards(t.localRotation(), math::kIdentity,
                                         kSettleSpeed * engine::Time::deltaTime()));
}

void DriveVehicle::swingDoor(GameObject* pivot, float angle, float rate) {
  // The angle is an absolute local yaw, not an amount to add, so repeated calls bring the door to
  // it and then hold it there. A vehicle without a door is simply skipped.
  if (!pivot) return;
  engine::Transform& t = pivot->transform();
  t.setLocalRotation(math::rotateTowards(t.localRotation(), math::euler(0, angle, 0),
                                         rate * engine::Time::deltaTime()));
}

void DriveVehicle::seatCamera(bool on, int mode, const CameraViewSetting* views) {
  AIContoller* m = AIContoller::manager.get(gameObject().engine());
  if (!m) {
    log_.warn("manager", "DriveVehicle: no AIContoller in the scene; the cameras stay as they are");
    return;
  }
  // The two cameras are switched in opposite directions, so the player's view returns when the
  // vehicle's ends.
  if (m->playerCamera) m->playerCamera->setEnabled(!on);
  driving::VehicleFollowCamera* cam = m->vehicleCamera.get();
  if (!cam) return;
  if (on) {
    // The view settings are optional; the calls that switch the camera off pass none.
    if (views) {
      cam->cameraViews = views->cameraViews;
      cam->distance = views->distance;
      cam->height = views->height;
      cam->angle = views->Angle;
    }
    cam->mode = static_cast<driving::CameraMode>(mode);
    // select stored this handle, so its root is the vehicle being entered.
    if (handleTrigger) cam->target = &rootOf(*handleTrigger);
  }
  // GameUI reads this enabled state, together with the mode, to choose which control panels to
  // show.
  cam->setEnabled(on);
}

void DriveVehicle::uprightYaw() {
  // The player was a child of the vehicle and may have taken on its tilt. Only the heading is
  // kept: angles of (12, 90, 5) become (0, 90, 0).
  const float yaw = transform().eulerAngles().y;
  transform().setRotation(math::euler(0, yaw, 0));
}

// ---- The sequences.

void DriveVehicle::update() {
  if (gettingOnCar)
    GetinCar();
  else if (gettingOnBike)
    GetinBike();
  else if (gettingOnHeli)
    GetinHeli();
}

void DriveVehicle::GetinCar() {
  carSequence(false);
}
void DriveVehicle::GetinHeli() {
  carSequence(true);
}

// One state machine serves cars and helicopters; heli selects animation names, door angles and
// rates, camera mode and which controller is woken. Idle to Sit is the way in, Sit lasts for the
// whole ride, and OutCar and CloseDoor lead back to Idle. Both kinds share playerCarStatus, which
// holds up because only one of their flags is raised at a time.
void DriveVehicle::carSequence(bool heli) {
  if (!ready()) return;
  if (!carComponents || !handleTrigger || !sitPoint) {
    log_.warn("switchboard",
              "DriveVehicle: the vehicle's switchboard lacks its handle or seat point");
    return;
  }
  const SequenceNames& names = heli ? kHeli : kCar;
  // Read once before the switch, so a step entered in this frame is judged by its own time from
  // the next frame on.
  const float t = stateTime();
  CarComponents& board = *carComponents;
  switch (playerCarStatus) {
    case PlayerCarStatus::Idle:
      // Parenting comes before the walk, so that a vehicle still rolling carries the player along.
      transform().setParent(&sitPoint->transform(), true);
      ComponentsStatus(false);
      approach(*handleTrigger);
      if (arrived(*handleTrigger)) {
        restart();
        setStatus(names.status, 1);
        m_AnimationStates->setBool(names.drive, true);
        m_AnimationStates->Play(names.state, 0, 0.0f);
        if (!heli && m_CarPhysics) m_CarPhysics->playDoorOpen();
        playerCarStatus = PlayerCarStatus::OpenDoor;
      }
      break;
    case PlayerCarStatus::OpenDoor:
      if (t >= 1) {
        setStatus(names.status, 2);
        restart();
        playerCarStatus = PlayerCarStatus::inCar;
      } else if (t > 0.6f) {
        // At 300 degrees per second a car door needs 0.15 s for its 45 degrees and a helicopter
        // door 0.5 s for 150. The swing runs only in the last 40 percent of the clip.
        swingDoor(door.get(), heli ? 150.0f : 45.0f, 300);
      }
      break;
    case PlayerCarStatus::inCar:
      // Runs on each frame of this step, not just on entering it.
      board.getOff_Die();
      if (t >= 1) {
        setStatus(names.status, 3);
        restart();
        playerCarStatus = PlayerCarStatus::RollDoor;
      } else if (t > 0.3f) {
        // For the first 30 percent of the clip the player only turns in place; after that the body
        // is moved to the seat as well.
        approach(*sitPoint);
      } else {
        settle();
      }
      break;
    case PlayerCarStatus::RollDoor:
      if (t >= 1) {
        setStatus(names.status, 4);
        restart();
        if (!heli && m_CarPhysics) m_CarPhysics->playDoorClose();
        playerCarStatus = PlayerCarStatus::Sit;
      } else if (t > 0.5f) {
        swingDoor(door.get(), 0, heli ? 500.0f : 250.0f);
      }
      break;
    case PlayerCarStatus::Sit:
      // Applied again on each frame of the ride, so a mode or distance set on the camera from
      // elsewhere is overwritten.
      seatCamera(true, heli ? 3 : 0, &board.cameraViewSetting);
      if (!heli && m_TrafficAI) m_TrafficAI->setStatus(driving::TrafficStatus::PlayerDriven);
      if (heli && HeliController && !HeliController->activeControl)
        HeliController->activeControl = true;
      // The sitting clip must finish first, which gives the player time to let go of the F that
      // began the entry; still held at t = 1, it counts as a request to leave.
      if (t >= 1 && leaveRequest()) {
        setStatus(names.status, 5);
        restart();
        if (!heli) {
          if (m_TrafficAI) m_TrafficAI->setStatus(driving::TrafficStatus::EmptyEngineOn);
          if (m_CarPhysics) m_CarPhysics->playDoorOpen();
        }
        playerCarStatus = PlayerCarStatus::OutCar;
      }
      break;
    case PlayerCarStatus::OutCar:
      // The thresholds are tested from the highest down: at t = 0.25 the door opens, at t = 0.5
      // the player moves to the handle. The door therefore starts to open before the body passes
      // through it.
      if (t >= 1) {
        setStatus(names.status, 6);
        restart();
        playerCarStatus = PlayerCarStatus::CloseDoor;
      } else if (t > 0.3f) {
        approach(*handleTrigger);
      } else if (t > 0.1f) {
        swingDoor(door.get(), heli ? 150.0f : 45.0f, heli ? 500.0f : 250.0f);
      }
      break;
    case PlayerCarStatus::CloseDoor: {
      // The view goes back to the player already at the start of this step, while the character's
      // own controls stay off until it ends.
      seatCamera(false, 0, nullptr);
      if (heli && HeliController && HeliController->activeControl)
        HeliController->activeControl = false;
      // A span of time, not a single moment, because the door needs repeated calls: 45 degrees at
      // 250 per second take 0.18 s.
      if (t <= 0.5f && t > 0.2f) {
        // The switchboard of the vehicle the handle belongs to, which is the one entered.
        if (auto* own = rootOf(*handleTrigger).getComponent<CarComponents>()) {
          swingDoor(own->door.get(), 0, heli ? 500.0f : 250.0f);
          own->DestroyCarAfterUse();
        }
        m_AnimationStates->setBool(names.drive, false);
      }
      if (t > 0.5f) {
        // The flag falls before the collider comes back, so new trigger contacts are handled as
        // ordinary walking ones.
        if (heli)
          gettingOnHeli = false;
        else
          gettingOnCar = false;
        // Unparented before physics and input return, so the player is no longer tied to the
        // vehicle when they take over.
        transform().setParent(nullptr, true);
        ComponentsStatus(true);
        if (!heli && m_CarPhysics) m_CarPhysics->playDoorClose();
        uprightYaw();
        if (heli && HeliController) HeliController->activeControl = false;
        // The next entry has to begin with the walk, whichever vehicle it is.
        playerCarStatus = PlayerCarStatus::Idle;
      }
      break;
    }
  }
}

// The same pattern as carSequence without the door steps, kept in its own playerBikeStatus.
// Getting on and getting off are one clip each, and the ride is spent in Sit.
void DriveVehicle::GetinBike() {
  if (!ready()) return;
  if (!bikeComponents || !handleTrigger || !sitPoint) {
    log_.warn("bike", "DriveVehicle: the bike's switchboard lacks its handle or seat point");
    return;
  }
  const float t = stateTime();
  BikeComponents& board = *bikeComponents;
  switch (playerBikeStatus) {
    case PlayerBikeStatus::Idle:
      transform().setParent(&sitPoint->transform(), true);
      ComponentsStatus(false);
      approach(*handleTrigger);
      if (arrived(*handleTrigger)) {
        restart();
        setStatus(kBike.status, 1);
        m_AnimationStates->setBool(kBike.drive, true);
        m_AnimationStates->Play(kBike.state, 0, 0.0f);
        playerBikeStatus = PlayerBikeStatus::GettingOn;
      }
      break;
    case PlayerBikeStatus::GettingOn:
      board.getOff_Die();
      if (t >= 1) {
        setStatus(kBike.status, 2);
        restart();
        playerBikeStatus = PlayerBikeStatus::Sit;
      } else if (t > 0.4f) {
        // There is no separate settling step as in a car: approach turns the rider to the seat's
        // rotation while moving there.
        approach(*sitPoint);
      }
      break;
    case PlayerBikeStatus::Sit:
      // The bike is framed as a car, as it always has been.
      seatCamera(true, 0, &board.cameraViewSetting);
      if (m_TrafficAI) m_TrafficAI->setStatus(driving::TrafficStatus::PlayerDriven);
      // As in a car, a request counts only once the sitting clip has played through.
      if (t >= 1 && leaveRequest()) {
        setStatus(kBike.status, 3);
        restart();
        if (m_TrafficAI) m_TrafficAI->setStatus(driving::TrafficStatus::EmptyEngineOn);
        playerBikeStatus = PlayerBikeStatus::GettingOff;
      }
      break;
    case PlayerBikeStatus::GettingOff:
      seatCamera(false, 0, nullptr);
      // Until 0.4 the rider stays on the seat while the clip plays. The move to the handle has the
      // next 40 percent: in a clip of 2 s that is 0.8 s, enough for 2.4 units.
      if (t <= 0.8f && t > 0.4f) {
        approach(*handleTrigger);
        board.DestroyCarAfterUse();
        m_AnimationStates->setBool(kBike.drive, false);
      }
      // The rider is released at this time wherever the move has got to; arrival is not tested on
      // the way out.
      if (t > 0.8f) {
        gettingOnBike = false;
        transform().setParent(nullptr, true);
        ComponentsStatus(true);
        uprightYaw();
        playerBikeStatus = PlayerBikeStatus::Idle;
      }
      break;
  }
}
