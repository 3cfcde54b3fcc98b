#pragma once
// Plays one bot task on an engine whose scene is loaded: each frame the bot lets go of last
// frame's taps, the task acts, and the engine steps one fixed frame (headless, nothing drawn).
// The run ends when the task succeeds or fails, or when its game-time limit passes.

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace bot {

class Bot;
class BotTask;

struct BotRunResult {
  bool succeeded = false;
  std::string reason;
  int frames = 0;
  double seconds = 0;  // game time the task took
};

class BotRunner {
 public:
  static constexpr float kFrameTime = 1.0f / 60.0f;

  // `name` prefixes the bot's lines ("walk: ..."); `frameTime` is the fixed frame;
  // `afterFrame`, when given, is called with the frame count after every frame.
  static BotRunResult run(engine::Engine& engine, Bot& bot, BotTask& task, const std::string& name,
                          float frameTime = kFrameTime,
                          const std::function<void(int)>& afterFrame = {});
};

}  // namespace bot
