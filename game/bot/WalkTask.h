#pragma once
// "walk": the bot walks the player to a named object across the scene, over the navigation
// mesh, steering with the movement axes as a player with a stick would.

#include <string>

#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

namespace bot {

class WalkTask : public BotTask {
 public:
  static constexpr const char* kDefaultTarget = "Helipad";

  explicit WalkTask(std::string target) : target_(std::move(target)) {}

  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 private:
  std::string target_;
  NavWalker walker_;
  double startTime_ = 0;
};

}  // namespace bot
