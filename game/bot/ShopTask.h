#pragma once
// "shop": from the advert splash into the main menu, the bot answers the rating dialog, watches
// a rewarded video for cash, switches the sound off in the settings, buys and equips a melee
// weapon in the weapon store, buys the second character in the carousel and starts the game
// with it. Every step is a tap on a menu button; each waits for what the tap should bring about.

#include <functional>
#include <string>
#include <vector>

#include "game/bot/BotTask.h"

namespace bot {

class ShopTask : public BotTask {
 public:
  std::string scene() const override { return "Splash"; }
  double timeLimit() const override { return 90.0; }
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  struct Step {
    std::string what;                     // for the report
    std::string button;                   // tapped when it is on screen; empty: only wait
    std::function<bool(Bot&)> done;       // what the tap brings about
    double retrySeconds = 1.0;            // tap again when nothing happened for this long
  };

  std::vector<Step> steps_;
  size_t current_ = 0;
  double lastTap_ = -1e9;
  bool tapped_ = false;
  int cashBeforeVideo_ = 0;
};

}  // namespace bot
