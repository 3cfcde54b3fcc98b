#pragma once
// Getting into a vehicle as a player does: walk to its door handle (over the navigation mesh,
// the last steps straight for the handle where the road is not walkable), then, once at this
// vehicle's handle, tap the on-screen get-in button or hold F (keys), and wait in the entry
// sequence until seated in this vehicle. Getting out: tap the get-out button (a helicopter's
// panel has its own) or hold F, and wait until the exit sequence has ended.

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/DrivingInputs.h"
#include "game/bot/NavWalker.h"

class DriveVehicle;

namespace bot {

class Bot;

class VehicleBoarding {
 public:
  static constexpr const char* kGetInButton = "GetInButton";
  static constexpr const char* kGetOutButton = "GetOutButton";
  static constexpr const char* kHeliGetOutButton = "HeliGetOutButton";
  static constexpr double kWalkSeconds = 60;
  static constexpr double kSequenceSeconds = 20;
  // Metres from the handle the player gets in at: the get-in button shows by any vehicle's
  // handle, so only the one by this vehicle's counts.
  static constexpr float kHandleReach = 4.0f;

  enum class Progress { Walking, Entering, Seated, Failed };

  // On-screen buttons (touch, the default) or keys (simple).
  void setMode(driving::ControlMode mode) { mode_ = mode; }
  driving::ControlMode mode() const { return mode_; }

  // Starts the walk to `vehicle`'s handle point. False with `why` when the vehicle has no
  // switchboard with a handle, the player cannot get into vehicles, or there is no way there.
  bool start(Bot& bot, engine::GameObject* vehicle, std::string& why);
  // One frame of getting in; Failed sets `why`.
  Progress step(Bot& bot, std::string& why);

  // Asks to get out; then stepOut() each frame until it tells the player stands outside.
  bool getOut(Bot& bot, std::string& why);
  bool stepOut(Bot& bot);

  // The same steps shaped as a task's status, naming the vehicle in every line: `begin` finds
  // the vehicle by name and puts the driving controls in this mode as a player picks them;
  // `getIn` runs until seated; `leave` asks to get out once and runs until out.
  BotStatus begin(Bot& bot, const std::string& vehicleName);
  BotStatus getIn(Bot& bot);
  BotStatus leave(Bot& bot);
  engine::GameObject* vehicle() const { return vehicle_.get(); }
  bool seated() const;
  std::string progress(Bot& bot) const;
  float walked() const { return walker_.plannedLength(); }

  float remaining(Bot& bot) const { return walker_.remaining(bot); }
  float plannedLength() const { return walker_.plannedLength(); }
  double pressedAt() const { return pressedAt_; }

 private:
  DrivingInputs& inputs(Bot& bot);

  driving::ControlMode mode_ = driving::ControlMode::touch;
  std::unique_ptr<DrivingInputs> inputs_;
  engine::Ref<engine::GameObject> vehicle_;
  engine::Ref<engine::GameObject> handle_;
  engine::Ref<DriveVehicle> drive_;
  NavWalker walker_;
  Progress progress_ = Progress::Walking;
  bool walked_ = false;
  bool helicopter_ = false;
  double startedAt_ = 0;
  double pressedAt_ = 0;
  std::string name_;
  double outPressedAt_ = -1;
  bool out_ = false;
};

}  // namespace bot
