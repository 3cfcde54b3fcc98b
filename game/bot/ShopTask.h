#pragma once
// "shop": from the advert splash into the main menu, the bot answers the rating dialog, watches
// rewarded videos for cash, switches the sound off in the settings, buys and equips a melee
// weapon in the weapon store, buys the second character in the carousel and starts the game
// with it. In the gameplay scene it sees the player wearing that character, opens the HUD's
// weapon store, buys and equips the rifle, and shoots an arena enemy with it until a hit shows
// the rifle's damage. Every step is a tap on a button or the fire button; each waits for what
// the tap should bring about, read from the scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"

namespace engine {
class GameObject;
}

namespace bot {

class FightTask;

class ShopTask : public BotTask {
 public:
  // Videos watched in the menu: with the starting cash they pay for the bat, the second
  // character and the rifle.
  static constexpr int kVideos = 4;

  ShopTask();
  ~ShopTask() override;

  std::string scene() const override { return "Splash"; }
  double timeLimit() const override { return 240.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  struct Step {
    std::string what;                    // for the report
    std::string button;                  // tapped when it is on screen; empty: only wait
    std::function<bool(Bot&)> done;      // what the tap brings about
    double retrySeconds = 1.0;           // tap again when nothing happened for this long
    std::function<BotStatus(Bot&)> act;  // a step without a button: what the bot does meanwhile
  };
  struct Watched {
    engine::Ref<engine::GameObject> enemy;
    float health = 0;
  };

  // Fights toward the nearest arena enemy until one loses health to a single shot.
  BotStatus shoot(Bot& bot);
  bool hitSeen() const { return hit_ > 0; }

  std::vector<Step> steps_;
  size_t current_ = 0;
  double lastTap_ = -1e9;
  bool tapped_ = false;
  double stepStart_ = 0;    // when the current step began
  int cashBefore_ = 0;      // the cash then
  int price_ = 0;           // the price the gameplay store showed for the rifle
  std::string boughtSkin_;  // what the menu's figure wore once the character was bought
  std::unique_ptr<FightTask> fight_;
  std::vector<Watched> watched_;
  float hit_ = 0;  // the first single-shot loss of health seen
  float minDamage_ = 0, maxDamage_ = 0;
  std::string weapon_;
};

}  // namespace bot
