/*
 * Carries a timeline of player input through a run, in the order load, start, then feed or attach,
 * then finish. The file is read before the engine exists, but its names can be checked only
 * against a live input system, hence the two steps. A headless loop calls feed itself, while a
 * window run gets the same call as a hook. With neither option given, each step succeeds and does
 * nothing.
 */
#include "app/InputScript.h"

#include <cstdio>

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/WindowLoop.h"
#include "game/bot/InputPlayer.h"
#include "game/bot/InputRecorder.h"

namespace app {

// Defined here because the header only forward-declares the player and recorder, and unique_ptr
// needs their full types to destroy them.
InputScript::InputScript() = default;
InputScript::~InputScript() = default;

bool InputScript::load(const Options& options) {
  if (options.input.empty()) return true;
  std::string error;
  timeline_ = bot::InputTimeline::load(options.input, error);
  if (!timeline_) {
    std::fprintf(stderr, "skyway: bad input file: %s\n", error.c_str());
    return false;
  }
  return true;
}

bool InputScript::start(engine::Engine& engine, const Options& options) {
  if (timeline_) {
    std::string error;
    if (!timeline_->checkNames(engine.service<engine::InputSystem>(), error)) {
      std::fprintf(stderr, "skyway: bad input file: %s\n", error.c_str());
      return false;
    }
    std::printf("skyway: playing %s: %zu events over %d frames\n", options.input.c_str(),
                timeline_->entries.size(), timeline_->lastFrame());
    player_ = std::make_unique<bot::InputPlayer>(engine, *timeline_);
  }
  if (!options.record.empty()) {
    recordPath_ = options.record;
    recorder_ = std::make_unique<bot::InputRecorder>(engine, bot::InputTimeline::kDefaultFrameTime);
  }
  return true;
}

int InputScript::headlessFrames(const Options& options) const {
  // An explicit count wins, even if it cuts the file short. Otherwise a file whose last frame is
  // 240 gives 300 frames, and no file gives 600.
  if (options.frames) return *options.frames;
  // A second more lets the last input play out.
  return timeline_ ? timeline_->lastFrame() + 60 : 600;
}

bool InputScript::feed() {
  if (!player_) return true;
  std::string error;
  if (player_->feed(error)) return true;
  std::fprintf(stderr, "skyway: input file stopped: %s\n", error.c_str());
  return false;
}

void InputScript::attach(engine::RunOptions& run) {
  // Leaves the run's frame time alone when nothing is played or recorded.
  if (!player_ && !recorder_) return;
  // A fixed frame, so the recorded or replayed frames are the frames a headless run steps.
  run.frameTime = bot::InputTimeline::kDefaultFrameTime;
  // Both hooks capture this object, so it must stay alive until the window loop returns.
  if (player_) run.beforeFrame = [this](int) { return feed(); };
  if (recorder_)
    run.inputTap = [this](const engine::InputEventRecord& r, int finger) {
      recorder_->record(r, finger);
    };
}

bool InputScript::finish() {
  if (!recorder_) return true;
  std::string error;
  if (!recorder_->save(recordPath_, error)) {
    std::fprintf(stderr, "skyway: cannot write the recording: %s\n", error.c_str());
    return false;
  }
  std::printf("skyway: recorded %zu events over %d frames to %s\n",
              recorder_->timeline().entries.size(), recorder_->timeline().lastFrame(),
              recordPath_.c_str());
  return true;
}

}  // namespace app
