#pragma once
// Gets the bot's player into a parked vehicle and out again, as a player does it: walk to the
// vehicle's door handle over the navigation mesh (the last steps straight at it), press the
// on-screen get-in button once it shows, and wait to be seated; later press the get-out button
// and wait for the sequence to end. The driving controls are put in touch mode first, as a
// player picks on-screen controls.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

class DriveVehicle;

namespace bot {

class Bot;

class VehicleBoarding {
 public:
  // Finds `vehicleName`'s handle point and the player's vehicle entry; starts the walk.
  BotStatus begin(Bot& bot, const std::string& vehicleName);
  // Running until seated (Succeeded) or it cannot be done (Failed).
  BotStatus getIn(Bot& bot);
  // Presses the get-out button once, then Running until the player stands outside.
  BotStatus getOut(Bot& bot);

  engine::GameObject* vehicle() const { return vehicle_.get(); }
  bool seated() const;
  double seatedAfter() const { return seatedAfter_; }
  float walked() const { return walker_.plannedLength(); }
  std::string progress(Bot& bot) const;

 private:
  enum class Stage { Walk, GetIn, Seated, GetOut, Out };
  Stage stage_ = Stage::Walk;
  std::string name_;
  NavWalker walker_;
  engine::Ref<engine::GameObject> vehicle_;
  engine::Ref<engine::GameObject> handle_;
  engine::Ref<DriveVehicle> drive_;
  double stageTime_ = 0;
  double seatedAfter_ = 0;
  bool walked_ = false;
};

}  // namespace bot
