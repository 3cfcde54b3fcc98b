#pragma once
// Getting into a vehicle as a player does: walk to its door handle (over the navigation mesh,
// the last steps straight for the handle where the road is not walkable), tap the on-screen
// get-in button once it shows, and wait in the entry sequence until seated. Getting out: tap
// the get-out button and wait until the exit sequence has ended.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/NavWalker.h"

class DriveVehicle;

namespace bot {

class Bot;

class VehicleBoarding {
 public:
  static constexpr const char* kGetInButton = "GetInButton";
  static constexpr const char* kGetOutButton = "GetOutButton";
  static constexpr double kWalkSeconds = 60;
  static constexpr double kSequenceSeconds = 20;

  enum class Progress { Walking, Entering, Seated, Failed };

  // Starts the walk to `vehicle`'s handle point. False with `why` when the vehicle has no
  // switchboard with a handle, the player cannot get into vehicles, or there is no way there.
  bool start(Bot& bot, engine::GameObject* vehicle, std::string& why);
  // One frame of getting in; Failed sets `why`.
  Progress step(Bot& bot, std::string& why);

  // Taps the get-out button; then leftVehicle() tells when the player stands outside.
  bool getOut(Bot& bot, std::string& why);
  bool leftVehicle() const;

  float remaining(Bot& bot) const { return walker_.remaining(bot); }
  float plannedLength() const { return walker_.plannedLength(); }
  double pressedAt() const { return pressedAt_; }

 private:
  engine::Ref<engine::GameObject> vehicle_;
  engine::Ref<engine::GameObject> handle_;
  engine::Ref<DriveVehicle> drive_;
  NavWalker walker_;
  Progress progress_ = Progress::Walking;
  bool walked_ = false;
  double startedAt_ = 0;
  double pressedAt_ = 0;
};

}  // namespace bot
