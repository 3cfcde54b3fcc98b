#include "app/BotMode.h"

#include <cstdio>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotRunner.h"
#include "game/bot/BotTaskRegistry.h"

namespace app {
namespace {

bot::BotTaskArgs taskArgs(const Options& options) {
  bot::BotTaskArgs args;
  args.target = options.target;
  args.loops = options.loops;
  args.minutes = options.minutes;
  return args;
}

}  // namespace

std::optional<std::string> BotMode::sceneFor(const Options& options) {
  const auto* entry = bot::BotTaskRegistry::instance().find(options.autoplay);
  if (!entry) {
    std::fprintf(stderr, "skyway: no bot task named '%s'; the tasks are:\n",
                 options.autoplay.c_str());
    for (const auto& name : bot::BotTaskRegistry::instance().names())
      std::fprintf(stderr, "  %-8s %s\n", name.c_str(),
                   bot::BotTaskRegistry::instance().find(name)->summary.c_str());
    return std::nullopt;
  }
  if (options.sceneGiven) return options.scene;
  return entry->make(taskArgs(options))->scene();
}

int BotMode::run(engine::Engine& engine, const Options& options) {
  const auto* entry = bot::BotTaskRegistry::instance().find(options.autoplay);
  if (!entry) return 2;
  auto task = entry->make(taskArgs(options));
  bot::Bot player(engine);
  std::printf("bot: %s on scene '%s', seed %llu\n", options.autoplay.c_str(),
              engine.activeScene().name().c_str(), static_cast<unsigned long long>(options.seed));
  const bot::BotRunResult result =
      bot::BotRunner::run(engine, player, *task, options.autoplay, bot::BotRunner::kFrameTime);
  std::printf("bot: %s %s after %d frames (%.1f s of game time): %s\n", options.autoplay.c_str(),
              result.succeeded ? "succeeded" : "FAILED", result.frames, result.seconds,
              result.reason.c_str());
  if (!result.succeeded)
    std::fprintf(stderr, "skyway: bot task failed: %s\n", result.reason.c_str());
  return result.succeeded ? 0 : 1;
}

}  // namespace app
