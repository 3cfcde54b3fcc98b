// The skyway executable: opens the save data, builds the scene list from the content folder and
// runs the game in a window, offscreen for a screenshot, or headless.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/BotMode.h"
#include "app/InputScript.h"
#include "app/Options.h"
#include "app/SceneList.h"
#include "engine/anim/AnimatorService.h"
#include "engine/anim/TweenService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/FramePhase.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavigationService.h"
#include "engine/net/WebService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/DataDirectory.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/SqlitePrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "game/bot/StateHash.h"
#include "game/vehicles/GameLayers.h"
#include "kits/ads/AdSdk.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/TrafficSystem.h"

namespace {

// The fixed step of headless runs and screenshots, so their game time depends on the frame count
// and not on the machine's speed.
constexpr float kFrame = 1.0f / 60.0f;

// Text that is a number to its last character is a build index, and anything else is a name: "2"
// loads entry 2, "2b" looks for a scene called "2b". As a result, a scene with an all-digit name
// cannot be reached by that name.
bool loadStartScene(engine::SceneManager& scenes, const std::string& scene) {
  char* end = nullptr;
  long index = std::strtol(scene.c_str(), &end, 10);
  // strtol also stops at the terminator for an empty string, so emptiness needs its own test or ""
  // would load index 0.
  if (end && *end == '\0' && !scene.empty())
    return scenes.loadSceneImmediately(static_cast<int>(index));
  return scenes.loadSceneImmediately(scene);
}

// Makes the named object's camera the one that draws; false when there is no such camera.
bool useCamera(engine::Engine& engine, const std::string& name) {
  engine::GameObject* g = engine.findObject(name);
  engine::Camera* camera = g ? g->getComponent<engine::Camera>() : nullptr;
  if (!camera) return false;
  // Lifts this camera's depth above every other one found. Starting at 0 against cameras at 0 and
  // 3, it goes to 1 and then to 4. The others stay enabled.
  for (engine::Camera* other : engine.findObjectsOfType<engine::Camera>())
    if (other != camera) camera->depth = std::max(camera->depth, other->depth + 1);
  camera->setEnabled(true);
  return true;
}

// A variable that is set but empty counts as no display. This reads only the environment, so
// opening the window can still fail afterwards.
bool displayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// Times are held in seconds and printed in milliseconds. The whole-frame line is a median of its
// own, so the phase medians need not add up to it.
void printProfile(const engine::Engine& engine) {
  const auto& profile = engine.profile();
  const auto medians = profile.medians();
  std::printf("skyway: frame phases, median of the last %zu frames (ms):\n", profile.frameCount());
  for (engine::FramePhase phase : engine::kFramePhases)
    std::printf("  %-14s %9.4f\n", engine::framePhaseName(phase),
                medians[engine::framePhaseIndex(phase)] * 1e3);
  std::printf("  %-14s %9.4f\n", "whole frame", profile.medianFrame() * 1e3);
}

void printHash(engine::Engine& engine) {
  std::printf("skyway: state hash %s\n",
              bot::StateHash::format(bot::StateHash::compute(engine)).c_str());
}

// Steps the loop as fast as it can, with no waiting between frames. An input file that cannot go
// on ends the run at once with 2, before the summary, profile and hash are printed.
int runHeadless(engine::Engine& engine, const app::Options& options, app::InputScript& script) {
  const int frames = script.headlessFrames(options);
  std::printf("skyway: headless game loop on scene '%s' for %d frames of 1/60 s\n",
              engine.activeScene().name().c_str(), frames);
  int ran = 0;
  // The quit request is tested before each frame, so the frame that raises it is completed and
  // counted in ran.
  for (; ran < frames && !engine.quitRequested(); ++ran) {
    // Input goes in before the step so that the frame about to run sees it.
    if (!script.feed()) return 2;
    engine.step(kFrame);
  }
  std::printf("skyway: ran %d frames (%.2f s of game time), seed %llu, scene '%s', %zu objects\n",
              ran, engine::Time::time(), static_cast<unsigned long long>(options.seed),
              engine.activeScene().name().c_str(), engine.activeScene().objectCount());
  if (engine.quitRequested()) std::printf("skyway: the game asked to quit\n");
  if (options.profile) printProfile(engine);
  if (options.hash) printHash(engine);
  return engine.exitCode();
}

// Expects the start scene to be loaded already. Returns 1 if the window or the drawing cannot
// start; after that the loop's error comes first, then a failed recording, then the game's own
// exit code.
int runWindowed(engine::Engine& engine, const app::Options& options, app::InputScript& script) {
  engine::WindowOptions windowOptions;
  // A screenshot needs no screen: without a display it renders offscreen.
  windowOptions.offscreen = !options.screenshot.empty() && !displayAvailable();
  engine::Window window;
  std::string error;
  if (!window.open(windowOptions, &error)) {
    std::fprintf(stderr, "skyway: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  // Added only now because the renderer needs an open window to attach to; the headless loop runs
  // without one.
  auto& renderer = engine.addService<engine::Renderer>();
  if (!renderer.attach(window)) {
    std::fprintf(stderr, "skyway: cannot start OpenGL drawing\n");
    return 1;
  }
  engine::RunOptions run;
  run.screenshotPath = options.screenshot;
  if (!options.screenshot.empty()) {
    // Without --frames a screenshot is taken after 60 frames, one second of game time, which gives
    // the scene time to move on from its first frame.
    run.frames = options.frames.value_or(60);
    run.frameTime = kFrame;  // the same picture every time
  } else if (options.frames) {
    run.frames = *options.frames;
  }
  // Comes after the settings above because it may replace the frame time with the timeline's own.
  script.attach(run);
  std::printf("skyway: %s on scene '%s'%s\n", window.isOffscreen() ? "offscreen" : "window open",
              engine.activeScene().name().c_str(),
              options.screenshot.empty() ? " (F1: debug overlay)" : "");
  int rc = engine::WindowLoop::run(engine, window, run);
  if (!options.screenshot.empty() && rc == 0)
    std::printf("skyway: wrote %s after %d frames\n", options.screenshot.c_str(), run.frames);
  if (options.profile) printProfile(engine);
  // The recording is saved even when the loop failed, since finish() is called first in the test.
  // Its failure turns a 0 into 1 but never hides an earlier error code.
  if (!script.finish() && rc == 0) rc = 1;
  if (options.hash) printHash(engine);
  return rc != 0 ? rc : engine.exitCode();
}

}  // namespace

// The order matters: options and files are checked first, then save data, engine, services, scene
// list and builder, and only then the start scene. Exit code 2 covers setup that cannot be used,
// such as a bad input file, task, scene or camera.
int main(int argc, char** argv) {
  app::Options options;
  if (auto code = app::parseOptions(argc, argv, options)) return *code;
  // A bad input file or bot task stops here, before anything runs.
  app::InputScript script;
  if (!script.load(options)) return 2;
  if (!options.autoplay.empty()) {
    auto scene = app::BotMode::sceneFor(options);
    if (!scene) return 2;
    // From here on a bot run starts its scene through the same path as a normal one.
    options.scene = *scene;
  }

  // Read after parsing because --autoplay switches headless on by itself.
  const bool windowed = !options.headless;
  // A screenshot is let through without a display, since runWindowed() then draws offscreen.
  if (windowed && options.screenshot.empty() && !displayAvailable()) {
    std::fprintf(stderr,
                 "skyway: no display found (DISPLAY and WAYLAND_DISPLAY are unset).\n"
                 "  Run the game loop without a window:  skyway --headless --frames 600\n"
                 "  Or render a picture offscreen:       skyway --screenshot shot.png\n");
    return 1;
  }

  // Save data first: the game always starts, even on a damaged store (it is moved aside).
  const std::string dataDir = engine::dataDirectory(options.dataDir);
  engine::Prefs::install(engine::SqlitePrefStore::open(dataDir));
  engine::AssetLibrary::instance().setRoot(options.content);

  engine::EngineOptions engineOptions;
  engineOptions.seed = options.seed;
  // Only a live window session loads scenes on a thread. In fixed-frame runs, a load finishing on
  // a varying frame could change the outcome.
  engineOptions.threadedSceneLoads = windowed && options.screenshot.empty();
  engine::Engine engine(engineOptions);
  game::GameLayers::nameLayers(engine);
  // Every service the scenes use, added before any scene loads; each declares its own place in
  // the frame. The renderer joins when a window opens.
  engine.addService<engine::InputSystem>();
  engine.addService<engine::EventSystem>();
  engine.addService<engine::GuiDrawList>();
  engine.addService<engine::PhysicsWorld>();
  engine.addService<engine::NavigationService>();
  engine.addService<engine::AnimatorService>();
  engine.addService<engine::TweenService>();
  engine.addService<engine::AudioMixer>();
  engine.addService<engine::WebService>();
  engine.addService<engine::TemplateLibrary>();
  engine.addService<driving::ControlFlags>();
  engine.addService<driving::TrafficSystem>();
  engine.addService<ads::AdSdk>();
  // Both the list and the builder must be in place before loadStartScene(), which resolves an
  // index or name through the list.
  engine.sceneManager().setBuildList(app::buildList());
  engine.sceneManager().setBuilder(std::make_shared<engine::JsonSceneBuilder>(options.content));

  if (!loadStartScene(engine.sceneManager(), options.scene)) {
    std::fprintf(stderr, "skyway: cannot start scene '%s' (content folder '%s')\n",
                 options.scene.c_str(), options.content.c_str());
    return 2;
  }
  // Has to follow the scene load, because the named object belongs to that scene.
  if (!options.camera.empty() && !useCamera(engine, options.camera)) {
    std::fprintf(stderr, "skyway: no camera on an object named '%s' in scene '%s'\n",
                 options.camera.c_str(), engine.activeScene().name().c_str());
    return 2;
  }
  std::printf("skyway: save data in %s\n", dataDir.c_str());
  // Also after the load, and before any frame is stepped, so a file with unknown names stops the
  // program without playing part of it.
  if (!script.start(engine, options)) return 2;
  // Headless runs can keep their soundtrack: the recorder stands in for the silent device.
  engine::RecordingAudioDevice* recorder = nullptr;
  if (!options.recordAudio.empty() && !windowed) {
    auto device = std::make_unique<engine::RecordingAudioDevice>();
    // The mixer takes ownership of the device. This plain pointer is kept to write the WAV after
    // the run and relies on the mixer still holding the device then.
    recorder = device.get();
    engine.service<engine::AudioMixer>().setDevice(std::move(device));
  }
  int rc = 0;
  if (!options.autoplay.empty()) {
    rc = app::BotMode::run(engine, options);
    // The other two ways of running print the hash themselves; BotMode::run() does not.
    if (options.hash) printHash(engine);
  } else {
    rc = windowed ? runWindowed(engine, options, script) : runHeadless(engine, options, script);
  }
  // Runs whatever rc is, so a failed bot run still leaves its sound. A WAV that cannot be written
  // is reported but does not change the exit code.
  if (recorder) {
    std::string error;
    if (recorder->writeWav(options.recordAudio, error))
      std::printf("skyway: wrote %.1f s of sound to %s (peak %.3f, rms %.4f)\n",
                  recorder->seconds(), options.recordAudio.c_str(), recorder->peak(),
                  recorder->rms());
    else
      std::fprintf(stderr, "skyway: %s\n", error.c_str());
  }
  return rc;
}
