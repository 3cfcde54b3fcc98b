/*
 * Takes the player into one vehicle and out again as a state machine polled each frame. start()
 * finds the handle and the player's DriveVehicle, then step() moves progress_ from Walking through
 * Entering to Seated, or to Failed. Getting out is tracked apart from that, in outPressedAt_ and
 * out_. begin(), getIn() and leave() wrap these calls as a task status and belong in that order,
 * since leave() fails when the player is not seated at its first call.
 */
#include "game/bot/VehicleBoarding.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "game/vehicles/DriveVehicle.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/ControlManager.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

using engine::math::flat;

}  // namespace

// Built on first use and rebuilt after setMode() has changed the mode, so do not keep the returned
// reference across a mode change.
DrivingInputs& VehicleBoarding::inputs(Bot& bot) {
  if (!inputs_ || inputs_->mode() != mode_)
    inputs_ = std::make_unique<DrivingInputs>(bot.engine(), bot.controls(), mode_);
  return *inputs_;
}

bool VehicleBoarding::start(Bot& bot, engine::GameObject* vehicle, std::string& why) {
  vehicle_ = vehicle;
  // Cleared first, so that a failed start leaves no earlier vehicle's handle behind for step() to
  // walk to.
  handle_ = nullptr;
  if (!vehicle) {
    why = "no vehicle";
    return false;
  }
  if (auto* car = vehicle->getComponent<CarComponents>())
    handle_ = car->handleTrigger;
  else if (auto* bike = vehicle->getComponent<BikeComponents>())
    handle_ = bike->handleTrigger;
  if (!handle_) {
    why = fmt::format("\"{}\" has no handle point", vehicle->name());
    return false;
  }
  helicopter_ = vehicle->getComponentInChildren<TarnHeli::HelicopterController>() != nullptr;
  drive_ = nullptr;
  if (engine::GameObject* p = bot.player()) drive_ = p->getComponent<DriveVehicle>();
  if (!drive_) {
    why = "the player cannot get into vehicles";
    return false;
  }
  progress_ = Progress::Walking;
  walked_ = false;
  startedAt_ = bot.time();
  return walker_.start(bot, handle_->transform().position(), why);
}

bool VehicleBoarding::seated() const {
  // Cars and bikes keep separate status fields, and Sit in either one counts.
  return drive_ && (drive_->playerCarStatus == PlayerCarStatus::Sit ||
                    drive_->playerBikeStatus == PlayerBikeStatus::Sit);
}

VehicleBoarding::Progress VehicleBoarding::step(Bot& bot, std::string& why) {
  if (!vehicle_ || !handle_ || !drive_) {
    why = "the vehicle is gone";
    return progress_ = Progress::Failed;
  }
  switch (progress_) {
    case Progress::Walking: {
      NavWalker::Progress p = NavWalker::Progress::Arrived;
      // Once walked_ is set the walker is no longer stepped: p keeps its initial Arrived and the
      // straight approach goes on each frame.
      if (!walked_) p = walker_.step(bot, why);
      if (p == NavWalker::Progress::Stuck) return progress_ = Progress::Failed;
      engine::GameObject* player = bot.player();
      if (p == NavWalker::Progress::Arrived) {
        // Off the walkable ground the last steps go straight for the handle.
        walked_ = true;
        if (player) {
          const Vector3 to = flat(handle_->transform().position() - player->transform().position());
          // Half a stick's push while the handle is more than 0.2 m away, measured without height.
          // Nearer than that the push is zero, which also keeps a zero-length vector out of
          // normalized().
          bot.steer(glm::length(to) > 0.2f ? math::normalized(to) * 0.5f : Vector3{0});
        }
        if (bot.time() - startedAt_ > kWalkSeconds) {
          why = "never reached the handle";
          return progress_ = Progress::Failed;
        }
      }
      // Close to this vehicle's handle the get-in button shows: press it, or hold F.
      const bool atHandle =
          player && math::distance(flat(player->transform().position()),
                                   flat(handle_->transform().position())) < kHandleReach;
      // This does not wait for the walker to arrive: 3.5 m from the handle with the button up,
      // boarding begins in the middle of the walk. Until the button is active the state stays
      // Walking.
      if (engine::GameObject* button = bot.engine().findObject(kGetInButton);
          atHandle && button && button->activeInHierarchy()) {
        bot.stopMoving();
        if (inputs(bot).keys())
          inputs(bot).entryKey(true);
        else if (!bot.pressButton(kGetInButton, why))
          return progress_ = Progress::Failed;
        pressedAt_ = bot.time();
        progress_ = Progress::Entering;
      }
      return progress_;
    }
    case Progress::Entering:
      bot.stopMoving();
      // F is let go once a sequence has begun, or the seat would be left at once.
      if (drive_->inSequence()) inputs(bot).entryKey(false);
      // Tested before the time limit, so a seat taken on the last frame still counts. The key is
      // released here and at the limit, so neither outcome leaves it held.
      if (seated()) {
        inputs(bot).entryKey(false);
        // The seat taken must be this vehicle's, not one that stood in the way.
        if (handle_ != drive_->handleTrigger.get()) {
          why = fmt::format("got into \"{}\" instead",
                            drive_->handleTrigger
                                ? drive_->handleTrigger->transform().root().gameObject().name()
                                : "something");
          return progress_ = Progress::Failed;
        }
        return progress_ = Progress::Seated;
      }
      if (bot.time() - pressedAt_ > kSequenceSeconds) {
        inputs(bot).entryKey(false);
        why = "never got into the seat";
        return progress_ = Progress::Failed;
      }
      return progress_;
    case Progress::Seated:
    case Progress::Failed:
      break;
  }
  return progress_;
}

// With keys this only begins to hold F and reports success; stepOut() must follow, as it is what
// releases the key.
bool VehicleBoarding::getOut(Bot& bot, std::string& why) {
  if (inputs(bot).keys()) {
    inputs(bot).entryKey(true);
    return true;
  }
  return bot.pressButton(helicopter_ ? kHeliGetOutButton : kGetOutButton, why);
}

bool VehicleBoarding::stepOut(Bot& bot) {
  // F is let go once the player has left the seat, or it would ask to get in again.
  if (!seated()) inputs(bot).entryKey(false);
  // If drive_ is lost on the way this stays false, and leave() ends at its time limit.
  return drive_ && !drive_->inSequence() && !seated();
}

BotStatus VehicleBoarding::begin(Bot& bot, const std::string& vehicleName) {
  name_ = vehicleName;
  // -1 means that getting out has not been asked for. Resetting both fields lets the same object
  // board again.
  outPressedAt_ = -1;
  out_ = false;
  engine::GameObject* vehicle = bot.engine().findObject(vehicleName);
  if (!vehicle) return BotStatus::failed(fmt::format("no vehicle named \"{}\"", vehicleName));
  if (auto* controls = bot.engine().findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(mode_));
  std::string why;
  if (!start(bot, vehicle, why))
    return BotStatus::failed(fmt::format("to \"{}\": {}", vehicleName, why));
  return BotStatus::running();
}

BotStatus VehicleBoarding::getIn(Bot& bot) {
  std::string why;
  switch (step(bot, why)) {
    case Progress::Failed:
      return BotStatus::failed(fmt::format("getting into \"{}\": {}", name_, why));
    case Progress::Seated:
      return BotStatus::succeeded(fmt::format("seated in \"{}\" {:.1f} s after the get-in button",
                                              name_, bot.time() - pressedAt_));
    case Progress::Walking:
    case Progress::Entering:
      break;
  }
  return BotStatus::running();
}

// The first call asks to get out and notes the time, later ones wait: asked at 100 s, it fails on
// the first frame past 120 s with the player still not out. Once out_ is set, further calls repeat
// the success without touching the controls.
BotStatus VehicleBoarding::leave(Bot& bot) {
  if (out_) return BotStatus::succeeded(fmt::format("out of \"{}\"", name_));
  std::string why;
  if (outPressedAt_ < 0) {
    if (!seated()) return BotStatus::failed("not seated");
    if (!getOut(bot, why)) return BotStatus::failed(fmt::format("the get-out button: {}", why));
    outPressedAt_ = bot.time();
    return BotStatus::running();
  }
  // The press reaches the game a frame later: out means no longer seated and no sequence.
  if (stepOut(bot)) {
    out_ = true;
    return BotStatus::succeeded(fmt::format("out of \"{}\"", name_));
  }
  if (bot.time() - outPressedAt_ > kSequenceSeconds)
    return BotStatus::failed(fmt::format("never got out of \"{}\"", name_));
  return BotStatus::running();
}

std::string VehicleBoarding::progress(Bot& bot) const {
  if (out_) return fmt::format("out of \"{}\"", name_);
  // Looked at before progress_, which stays Seated while the player is getting out.
  if (outPressedAt_ >= 0) return fmt::format("getting out of \"{}\"", name_);
  switch (progress_) {
    case Progress::Walking:
      return fmt::format("{:.1f} m from \"{}\"", walker_.remaining(bot), name_);
    case Progress::Entering:
      return fmt::format("getting into \"{}\"", name_);
    case Progress::Seated:
      return fmt::format("in \"{}\"", name_);
    case Progress::Failed:
      break;
  }
  return fmt::format("not in \"{}\"", name_);
}

}  // namespace bot
