#pragma once
// --autoplay NAME: plays one registered bot task headless, fast-forwarded at a fixed frame with
// nothing drawn; prints what the bot did; exit 0 on success, 1 with the task's reason on failure.

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct Options;

class BotMode {
 public:
  // The scene the task plays in (--scene when given); nothing, with the error and the task
  // list printed, for an unknown task.
  static std::optional<std::string> sceneFor(const Options& options);
  static int run(engine::Engine& engine, const Options& options);
};

}  // namespace app
