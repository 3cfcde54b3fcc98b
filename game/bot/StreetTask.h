#pragma once
// "street": the player commits a street crime and is arrested for it. The bot picks the nearest
// pedestrian, walks toward it over the navigation mesh until it is in range and in sight, aims
// and fires until it falls; the dying pedestrian calls the police, who place a police car near
// the player; the bot then walks the player to that car, whose touch arrests them and fails the
// mission. It fails when the pedestrian is not brought down, no car comes, or no arrest follows.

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
  static constexpr const char* kPoliceTag = "PoliceCarKorm";
  static constexpr float kEngageRange = 14.0f;

  double timeLimit() const override { return 180.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  enum class Phase { Hunting, ToThePolice, Arrested };
  AICharacterControl* nearestPedestrian(Bot& bot) const;
  bool clearShot(Bot& bot, const engine::GameObject& target) const;
  BotStatus hunt(Bot& bot);
  BotStatus toThePolice(Bot& bot);
  BotStatus walkTo(Bot& bot, const engine::Vector3& where, double replan);

  Phase phase_ = Phase::Hunting;
  engine::Ref<AICharacterControl> victim_;
  engine::Ref<engine::GameObject> victimBody_;
  engine::Ref<engine::GameObject> police_;
  NavWalker walker_;
  bool walking_ = false;
  bool fireHeld_ = false;
  double lastPlan_ = -1e9;
  double startTime_ = 0;
  double downAt_ = 0;
  int shots_ = 0;
};

}  // namespace bot
