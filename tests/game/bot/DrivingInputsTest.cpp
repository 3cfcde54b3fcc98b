/*
 * Runs the bot's driving inputs through a real engine and checks what reaches the ControlFlags
 * service. A test holds or releases something on DrivingInputs, steps the engine so that
 * ControlManager reads it, and then looks at the flags. Nothing arrives without a step, so checks
 * come after frame() or steer(). The suite runs once with keys and once with touch.
 */
#include "game/bot/DrivingInputs.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "game/bot/VirtualControls.h"
#include "kits/driving/ControlManager.h"

namespace {

using driving::ControlFlags;
using driving::ControlMode;

// The real control manager reads what the bot holds, in either mode, as it reads a player.
class DrivingInputsTest : public ::testing::TestWithParam<ControlMode> {
 protected:
  DrivingInputsTest() {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    flags = &engine.addService<ControlFlags>();
    engine::GameObject::create("Controls")->addComponent<driving::ControlManager>(
        [&](driving::ControlManager& m) { m.controlMode = GetParam(); });
    controls = std::make_unique<bot::VirtualControls>(engine);
    inputs = std::make_unique<bot::DrivingInputs>(engine, *controls, GetParam());
  }
  void frame() { engine.step(1.0f / 60.0f); }
  // Steers toward `wanted` for `frames` frames; the wheel's range over the last `settled`.
  std::pair<float, float> steer(float wanted, int frames, int settled) {
    // Both start beyond the positions asked for here and the wrong way round, so the first sampled
    // frame replaces them.
    float lo = 2, hi = -2;
    for (int i = 0; i < frames; ++i) {
      inputs->steerTowards(wanted);
      frame();
      // With 90 frames and 60 settled, sampling starts at i = 30, which leaves the wheel half a
      // second to get there.
      if (i >= frames - settled) {
        lo = std::min(lo, flags->steer);
        hi = std::max(hi, flags->steer);
      }
    }
    return {lo, hi};
  }
  // Declared first so that it is destroyed last, after the inputs and controls that were built on
  // it.
  engine::Engine engine;
  ControlFlags* flags = nullptr;
  std::unique_ptr<bot::VirtualControls> controls;
  std::unique_ptr<bot::DrivingInputs> inputs;
};

TEST_P(DrivingInputsTest, TheWheelFollowsTheWantedPositionInsteadOfGoingToLock) {
  // The wheel is not reset between positions, so the last one starts near 0.7 and has to swing
  // through about 1.7 before sampling begins.
  for (float wanted : {0.4f, -0.25f, 0.7f, -1.0f}) {
    SCOPED_TRACE(wanted);
    const auto [lo, hi] = steer(wanted, 90, 60);
    // Held and let go by turns it stays within a frame's turn of the position.
    EXPECT_GE(lo, wanted - 0.12f);
    EXPECT_LE(hi, wanted + 0.12f);
  }
}

TEST_P(DrivingInputsTest, AWantedCentreLetsTheWheelComeBackAndRestThere) {
  steer(0.8f, 60, 1);
  // Shows that the wheel really left the centre; otherwise one that never moved would pass the
  // checks below.
  ASSERT_GT(flags->steer, 0.6f);
  const auto [lo, hi] = steer(0.0f, 60, 30);
  EXPECT_EQ(lo, 0.0f);
  EXPECT_EQ(hi, 0.0f);
  steer(-0.8f, 60, 1);
  ASSERT_LT(flags->steer, -0.6f);
  const auto [lo2, hi2] = steer(0.0f, 60, 30);
  EXPECT_EQ(lo2, 0.0f);
  EXPECT_EQ(hi2, 0.0f);
}

TEST_P(DrivingInputsTest, PedalsAndTheHelicopterButtonsReachTheVehicleAndAllLetGo) {
  inputs->throttle(true);
  inputs->climb(true);
  // Two frames pass between a change and its check, so the flags may lag the input by one.
  frame();
  frame();
  EXPECT_EQ(flags->throttle, 1.0f);
  EXPECT_TRUE(flags->heliUp);
  EXPECT_FALSE(flags->heliDown);
  inputs->throttle(false);
  inputs->climb(false);
  inputs->brake(true);
  inputs->descend(true);
  frame();
  frame();
  EXPECT_EQ(flags->throttle, 0.0f);
  EXPECT_EQ(flags->brake, 1.0f);
  EXPECT_FALSE(flags->heliUp);
  EXPECT_TRUE(flags->heliDown);
  // Brake and descend are still held here, and this single call has to drop both.
  inputs->release();
  frame();
  frame();
  EXPECT_EQ(flags->brake, 0.0f);
  EXPECT_FALSE(flags->heliDown);
}

TEST_P(DrivingInputsTest, TheEntryKeyIsFOnlyWithKeys) {
  inputs->entryKey(true);
  frame();
  EXPECT_EQ(engine::Input::getKey(engine::KeyCode::F), GetParam() == ControlMode::simple);
  inputs->release();
  frame();
  EXPECT_FALSE(engine::Input::getKey(engine::KeyCode::F));
}

INSTANTIATE_TEST_SUITE_P(Modes, DrivingInputsTest,
                         ::testing::Values(ControlMode::simple, ControlMode::touch),
                         [](const auto& info) {
                           return info.param == ControlMode::simple ? "keys" : "touch";
                         });

}  // namespace
