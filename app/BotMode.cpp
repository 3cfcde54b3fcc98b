/*
 * Plays a registered bot task by name and turns its result into a process exit code. The work has
 * two stages. The scene is settled first, before an engine is needed, and the task is played
 * later, once that scene is active. Each stage looks the task up and makes its own instance. When
 * a picture folder is set, an offscreen window and renderer join the engine and a per-frame
 * callback writes the PNGs.
 */
#include "app/BotMode.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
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
  // Tests the flag, not the value: an explicit "--scene 0" equals the default text but must still
  // override the task's own scene.
  if (options.sceneGiven) return options.scene;
  // This task is made only to be asked for its scene and is gone when the statement ends; run()
  // makes the one that plays.
  return entry->make(taskArgs(options))->scene();
}

namespace {

// Pictures of a bot run: the game drawn offscreen at the window's size, a PNG every so often.
class RunPictures {
 public:
  // False means no frame has run yet, and the caller gives up with exit code 2. The renderer needs
  // an open window, so the window comes first.
  bool open(engine::Engine& engine, const Options& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.shots, ec);
    if (ec) {
      std::fprintf(stderr, "skyway: cannot make the folder '%s': %s\n", options.shots.c_str(),
                   ec.message().c_str());
      return false;
    }
    engine::WindowOptions windowOptions;
    windowOptions.offscreen = true;
    std::string error;
    if (!window_.open(windowOptions, &error)) {
      std::fprintf(stderr, "skyway: cannot draw offscreen: %s\n", error.c_str());
      return false;
    }
    renderer_ = &engine.addService<engine::Renderer>();
    if (!renderer_->attach(window_)) {
      std::fprintf(stderr, "skyway: cannot start OpenGL drawing\n");
      return false;
    }
    if (auto* input = engine.findService<engine::InputSystem>())
      input->setScreenSize(window_.width(), window_.height());
    folder_ = options.shots;
    stem_ = options.autoplay;
    // The task name becomes part of a file name, where a slash would point into another folder:
    // "a:b/c" turns into "a_b_c".
    for (char& c : stem_)
      if (c == ':' || c == '/') c = '_';
    // Seconds become whole frames, rounded to the nearest. The floor of 1 keeps the modulo in
    // afterFrame() and finish() from dividing by zero when the interval rounds to 0.
    every_ = std::max(1, static_cast<int>(std::lround(options.shotEvery /
                                                      bot::BotRunner::kFrameTime)));
    return true;
  }

  void afterFrame(int frame) {
    if (frame % every_ == 0) write(frame);
    last_ = frame;
  }

  void finish() {
    // The last frame gets a picture unless afterFrame() already wrote it. With every_ at 300, a
    // run ending at frame 750 adds 750, one ending at 600 adds nothing.
    if (last_ % every_ != 0) write(last_);
    std::printf("skyway: wrote %d pictures of the run to %s\n", written_, folder_.c_str());
  }

 private:
  void write(int frame) {
    char name[64];
    std::snprintf(name, sizeof name, "_%06d.png", frame);
    const std::string path = (std::filesystem::path(folder_) / (stem_ + name)).string();
    std::string error;
    // A picture that cannot be saved is reported and left out of the count; the run goes on.
    if (renderer_->saveScreenshot(path, &error))
      ++written_;
    else
      std::fprintf(stderr, "skyway: %s: %s\n", path.c_str(), error.c_str());
  }

  engine::Window window_;
  engine::Renderer* renderer_ = nullptr;
  std::string folder_;
  std::string stem_;
  int every_ = 300;
  int last_ = 0;
  int written_ = 0;
};

}  // namespace

// Returns 0 or 1 for the task's own result and 2 when it could not begin: an unknown name or no
// way to draw the pictures.
int BotMode::run(engine::Engine& engine, const Options& options) {
  const auto* entry = bot::BotTaskRegistry::instance().find(options.autoplay);
  if (!entry) return 2;
  auto task = entry->make(taskArgs(options));
  bot::Bot player(engine);
  std::unique_ptr<RunPictures> pictures;
  if (!options.shots.empty()) {
    pictures = std::make_unique<RunPictures>();
    if (!pictures->open(engine, options)) return 2;
  }
  std::printf("bot: %s on scene '%s', seed %llu\n", options.autoplay.c_str(),
              engine.activeScene().name().c_str(), static_cast<unsigned long long>(options.seed));
  // The callback holds pictures by reference, so pictures must outlive this call. Without a folder
  // the function is empty and no per-frame work is asked for.
  const bot::BotRunResult result = bot::BotRunner::run(
      engine, player, *task, options.autoplay, bot::BotRunner::kFrameTime,
      pictures ? std::function<void(int)>([&](int frame) { pictures->afterFrame(frame); })
               : std::function<void(int)>());
  if (pictures) pictures->finish();
  std::printf("bot: %s %s after %d frames (%.1f s of game time): %s\n", options.autoplay.c_str(),
              result.succeeded ? "succeeded" : "FAILED", result.frames, result.seconds,
              result.reason.c_str());
  if (!result.succeeded)
    std::fprintf(stderr, "skyway: bot task failed: %s\n", result.reason.c_str());
  return result.succeeded ? 0 : 1;
}

}  // namespace app
