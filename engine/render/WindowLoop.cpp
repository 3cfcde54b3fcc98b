/*
 * Sets up drawing, sound and input on the engine, then repeats poll, step and present until
 * something ends the run. The input feeder is local to the run, so window events stop reaching the
 * input system when it returns. Events are polled before the step, so a frame sees the input that
 * came just before it.
 */
#include "engine/render/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlAudioDevice.h"
#include "engine/render/SdlInputFeeder.h"
#include "engine/render/Window.h"

namespace engine {

int WindowLoop::run(Engine& engine, Window& window, const RunOptions& options) {
  // What the window needs is added here, where the window is set up, if the app has not.
  Renderer& renderer = engine.addService<Renderer>();
  if (!renderer.attached() && !renderer.attach(window)) return 1;
  if (options.sound) {
    // Nobody listens to an offscreen window.
    if (window.isOffscreen() && !std::getenv("SDL_AUDIODRIVER"))
      setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioMixer& mixer = engine.addService<AudioMixer>();
    // An SDL device already in place is kept, so a second run does not replace it.
    if (!dynamic_cast<SdlAudioDevice*>(&mixer.device()))
      mixer.setDevice(std::make_unique<SdlAudioDevice>());
  }
  InputSystem& input = engine.addService<InputSystem>();
  SdlInputFeeder feeder(input);
  feeder.setTap(options.inputTap);
  feeder.attach(window);
  // With frames 100 and no screenshotFrame the shot is taken at frame 100. With both 0 it is 0,
  // which no frame matches, as counting starts at 1.
  const int shotAt = options.screenshotFrame > 0 ? options.screenshotFrame : options.frames;
  int result = 0;
  auto last = std::chrono::steady_clock::now();
  for (int frame = 1; window.pollEvents(); ++frame) {
    auto now = std::chrono::steady_clock::now();
    float measured = std::chrono::duration<float>(now - last).count();
    last = now;
    // A two-second stall counts as 0.1 s, so the game does not leap ahead; the lower bound keeps
    // the step above zero.
    float dt = options.frameTime > 0 ? options.frameTime : std::clamp(measured, 1e-4f, 0.1f);
    // The canvas measures itself by the input system's screen, so keep it the drawable size.
    input.setScreenSize(window.width(), window.height());
    if (options.beforeFrame && !options.beforeFrame(frame)) {
      result = 1;
      break;
    }
    engine.step(dt);
    // Taken before present(), because the back buffer is undefined after a swap. A failed shot
    // sets the result but does not end the run.
    if (!options.screenshotPath.empty() && frame == shotAt) {
      std::string error;
      if (!renderer.saveScreenshot(options.screenshotPath, &error)) {
        Log::error("WindowLoop: " + error);
        result = 1;
      }
    }
    window.present();
    if (engine.quitRequested()) break;
    if (options.frames > 0 && frame >= options.frames) break;
  }
  return result;
}

}  // namespace engine
