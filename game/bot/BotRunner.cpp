/*
 * Runs the frame loop for one task: old taps are lifted, the task writes its input and the engine
 * steps on it, until the task ends, its game time runs out or the game quits.
 */
#include "game/bot/BotRunner.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTask.h"

namespace bot {

BotRunResult BotRunner::run(engine::Engine& engine, Bot& bot, BotTask& task,
                            const std::string& name, float frameTime,
                            const std::function<void(int)>& afterFrame) {
  BotRunResult result;
  const double start = engine.clock().time;
  // Every way out of the run goes through here, so the controls are released however it ends.
  auto finish = [&](const BotStatus& s) {
    result.succeeded = s.state == BotStatus::State::Succeeded;
    result.reason = s.reason;
    result.seconds = engine.clock().time - start;
    bot.controls().releaseAll();
    return result;
  };

  BotStatus status = task.begin(bot);
  if (status.done()) return finish(status);
  while (true) {
    if (engine.clock().time - start >= task.timeLimit())
      return finish(BotStatus::failed(fmt::format("{}: out of time after {:.0f} s: {}", name,
                                                  task.timeLimit(), task.progress(bot))));
    bot.beginFrame();
    status = task.tick(bot);
    // A task that ends in this tick gets no further engine step, and the tick is not counted in
    // frames.
    if (status.done()) return finish(status);
    engine.step(frameTime);
    ++result.frames;
    if (afterFrame) afterFrame(result.frames);
    if (engine.quitRequested())
      return finish(
          BotStatus::failed(fmt::format("{}: the game quit: {}", name, task.progress(bot))));
  }
}

}  // namespace bot
