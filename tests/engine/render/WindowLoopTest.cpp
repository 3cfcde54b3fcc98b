#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"

namespace {

class QuitsOnFrame : public engine::Component {
 public:
  int frame = 3;
  int updates = 0;
  void update() override {
    if (++updates == frame) engine::Application::quit(gameObject().engine(), 0);
  }
};

// The loop without a frame limit runs until the window closes; a quit request ends it first.
TEST(WindowLoop, EndsAfterTheFrameInWhichTheGameAskedToQuit) {
  engine::Engine engine;
  engine::Window window;
  engine::WindowOptions options;
  options.width = 160;
  options.height = 90;
  options.offscreen = true;
  std::string error;
  ASSERT_TRUE(window.open(options, &error)) << error;
  auto* quitter = engine::GameObject::create("q")->addComponent<QuitsOnFrame>();
  engine::RunOptions run;
  run.frameTime = 1.0f / 60.0f;
  run.sound = false;
  EXPECT_EQ(engine::WindowLoop::run(engine, window, run), 0);
  EXPECT_EQ(quitter->updates, 3);
  EXPECT_EQ(engine.clock().frameCount, 3);
  // The loop added what the window needs.
  EXPECT_NE(engine.findService<engine::Renderer>(), nullptr);
  EXPECT_TRUE(engine.missingServices().empty());
}

// Scripted play hooks in before each frame's step: it sees frames 1, 2, 3... with the engine
// not yet stepped into them, and a refusal ends the run with 1 before that frame runs.
TEST(WindowLoop, CallsBeforeFrameAheadOfEachStepAndStopsWhenItRefuses) {
  engine::Engine engine;
  engine::Window window;
  engine::WindowOptions options;
  options.width = 160;
  options.height = 90;
  options.offscreen = true;
  std::string error;
  ASSERT_TRUE(window.open(options, &error)) << error;
  std::vector<std::pair<int, int64_t>> seen;  // frame asked for, frames already stepped
  engine::RunOptions run;
  run.frameTime = 1.0f / 60.0f;
  run.sound = false;
  run.beforeFrame = [&](int frame) {
    seen.emplace_back(frame, engine.clock().frameCount);
    return frame < 4;
  };
  EXPECT_EQ(engine::WindowLoop::run(engine, window, run), 1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int64_t>>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
  EXPECT_EQ(engine.clock().frameCount, 3);
}

}  // namespace
