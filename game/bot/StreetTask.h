#pragma once
// "street": the player commits a street crime and is arrested for it. The bot picks the nearest
// pedestrian, walks toward it over the navigation mesh until it is in range and in sight, aims
// and fires until it falls; the dying pedestrian calls the police, who place a police car near
// the player; the bot then walks the player to that car, whose touch arrests them and fails the
// mission. It fails when the pedestrian is not brought down, no car comes, or no arrest follows.
//
// "street:beat": the same crime with a bat. The bot first buys the bat in the HUD's weapon
// store with the starting cash and equips it there, then walks right up to the nearest plain
// pedestrian (street fighters hit back), turns to face it and swings with the fire button
// until it falls as a ragdoll.

#include <string>

#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

namespace engine {
class GameObject;
}

class AICharacterControl;

namespace bot {

class StreetTask : public BotTask {
 public:
  enum class Weapon { Gun, Bat };
  static constexpr const char* kPoliceTag = "PoliceCarKorm";
  static constexpr float kEngageRange = 14.0f;
  // The bat's hit box sits ahead of the right shoulder: a body within this reach, straight
  // ahead, is struck.
  static constexpr float kSwingRange = 0.95f;
  static constexpr double kSwingEvery = 1.0;  // seconds: the swing animation lasts 0.8

  explicit StreetTask(Weapon weapon = Weapon::Gun) : weapon_(weapon) {}

  double timeLimit() const override { return 180.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Phase { Arming, Hunting, ToThePolice, Arrested };
  AICharacterControl* nearestPedestrian(Bot& bot) const;
  bool clearShot(Bot& bot, const engine::GameObject& target) const;
  BotStatus arm(Bot& bot);
  BotStatus hunt(Bot& bot);
  BotStatus shoot(Bot& bot, const engine::GameObject& target);
  BotStatus swing(Bot& bot, const engine::GameObject& target);
  BotStatus toThePolice(Bot& bot);
  BotStatus walkTo(Bot& bot, const engine::Vector3& where, double replan);

  Weapon weapon_;
  Phase phase_ = Phase::Hunting;
  size_t storeStep_ = 0;
  bool tapped_ = false;    // the current store step's button was tapped
  double lastTap_ = -1e9;  // when
  double firstTap_ = 0;    // the current step's first tap
  engine::Ref<AICharacterControl> victim_;
  engine::Ref<engine::GameObject> victimBody_;
  engine::Ref<engine::GameObject> police_;
  NavWalker walker_;
  bool walking_ = false;
  bool fireHeld_ = false;
  double lastPlan_ = -1e9;
  double startTime_ = 0;
  double downAt_ = 0;
  int shots_ = 0;  // shots fired or swings made
  double lastSwing_ = -1e9;
};

}  // namespace bot
