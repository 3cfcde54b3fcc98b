/*
 * Wraps a NavWalker as a bot task: begin() looks up the target and plans the route, then each
 * tick() advances the walker one frame and turns its progress into a task status. The walker holds
 * the route, while the task keeps the target's name and the start time for its reports.
 */
#include "game/bot/WalkTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"

namespace bot {
namespace {

// Runs while the program's globals are initialised, which puts "walk" in the registry without a
// call from elsewhere. An empty target falls back to the default.
const bool registered = BotTaskRegistry::instance().add(
    "walk", "walk the player to a named object (--target, default \"Helipad\")",
    [](const BotTaskArgs& args) {
      return std::make_unique<WalkTask>(args.target.empty() ? WalkTask::kDefaultTarget
                                                            : args.target);
    });

}  // namespace

BotStatus WalkTask::begin(Bot& bot) {
  engine::GameObject* target = bot.engine().findObject(target_);
  if (!target) return BotStatus::failed(fmt::format("walk: no object named \"{}\"", target_));
  std::string why;
  // Read once, so the walk goes to where the target stood at the start.
  const engine::Vector3 p = target->transform().position();
  if (!walker_.start(bot, p, why))
    return BotStatus::failed(fmt::format("walk: to \"{}\": {}", target_, why));
  startTime_ = bot.time();
  bot.say(fmt::format("walk: to \"{}\" at ({:.1f}, {:.1f}, {:.1f}): {} corners, {:.1f} m", target_,
                      p.x, p.y, p.z, walker_.cornerCount(), walker_.plannedLength()));
  return BotStatus::running();
}

BotStatus WalkTask::tick(Bot& bot) {
  std::string why;
  switch (walker_.step(bot, why)) {
    case NavWalker::Progress::Walking:
      return BotStatus::running();
    case NavWalker::Progress::Arrived:
      return BotStatus::succeeded(
          fmt::format("walk: reached \"{}\" in {:.1f} s of game time ({} new plans)", target_,
                      bot.time() - startTime_, walker_.replans()));
    case NavWalker::Progress::Stuck:
      break;
  }
  return BotStatus::failed(fmt::format("walk: to \"{}\": {}", target_, why));
}

std::string WalkTask::progress(Bot& bot) const {
  return fmt::format("{:.1f} m from \"{}\"", walker_.remaining(bot), target_);
}

}  // namespace bot
