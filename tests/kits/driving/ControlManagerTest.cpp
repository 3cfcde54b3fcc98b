/*
 * Checks how key presses, virtual buttons, a slider and tilt become the shared driving controls,
 * and when the driving flag may change. The first tests call the flags directly with made-up
 * times, so no frames are needed. The manager tests set an input, step the engine so that the
 * manager reads it, and then look at the flags. The mode and the steering choice decide which
 * input counts, so a test selects them before it steps.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "kits/driving/ControlFlags.h"
#include "kits/driving/ControlManager.h"

namespace {

using driving::ControlFlags;
using driving::ControlManager;
using driving::ControlMode;
using engine::KeyCode;

struct PressCase {
  const char* name;
  float inAt;   // seconds: the get-in press
  float outAt;  // the get-out press
  // Whether the get-out press should be accepted. The driving flag must end up as the opposite.
  bool outTaken;
};

class PressIntervalTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressIntervalTest, AGetOutPressIsTakenOnlyThreeSecondsAfterTheGetIn) {
  engine::Engine e;
  ControlFlags& f = e.addService<ControlFlags>();
  EXPECT_TRUE(f.pressGetIn(GetParam().inAt));
  EXPECT_TRUE(f.driving);
  EXPECT_EQ(f.pressGetOut(GetParam().outAt), GetParam().outTaken);
  EXPECT_EQ(f.driving, !GetParam().outTaken);
}

// The limit is inclusive: in at 1 and out at 4 is accepted, while 3.99 is refused. The atStart
// case makes sure that a press at time 0 starts a wait like any other.
INSTANTIATE_TEST_SUITE_P(Presses, PressIntervalTest,
                         ::testing::Values(PressCase{"atOnce", 1, 1, false},
                                           PressCase{"underThree", 1, 3.99f, false},
                                           PressCase{"atThree", 1, 4, true},
                                           PressCase{"later", 1, 12, true},
                                           PressCase{"atStart", 0, 2.9f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlFlags, AnIgnoredPressDoesNotRestartTheWait) {
  engine::Engine e;
  ControlFlags& f = e.addService<ControlFlags>();
  EXPECT_TRUE(f.pressGetIn(10));
  EXPECT_FALSE(f.pressGetOut(11));
  EXPECT_FALSE(f.pressGetOut(12.5f));
  // Three seconds from the accepted press at 10. Had the refused press at 12.5 restarted the wait,
  // this one would have been refused until 15.5.
  EXPECT_TRUE(f.pressGetOut(13));
  EXPECT_FALSE(f.driving);
  EXPECT_FALSE(f.pressGetIn(14));  // the get-out press started a new wait
  EXPECT_TRUE(f.pressGetIn(16.1f));
}

class ControlManagerTest : public ::testing::Test {
 protected:
  ControlManagerTest() {
    input = &engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    flags = &engine.addService<ControlFlags>();
    getOut = engine::GameObject::create("GetOutButton");
    // The callback assigns getOut, so that object has to be created first.
    manager =
        engine::GameObject::create("Controls")
            ->addComponent<ControlManager>([&](ControlManager& m) { m.getOutButton = getOut; });
  }
  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) engine.step(0.02f);
  }
  engine::Engine engine;
  engine::InputSystem* input = nullptr;
  ControlFlags* flags = nullptr;
  ControlManager* manager = nullptr;
  engine::GameObject* getOut = nullptr;
};

TEST_F(ControlManagerTest, KeysDriveInSimpleMode) {
  input->keyDown(KeyCode::W);
  input->keyDown(KeyCode::Space);
  frame();
  EXPECT_EQ(flags->throttle, 1.0f);
  EXPECT_EQ(flags->brake, 0.0f);
  EXPECT_TRUE(flags->handbrake);
  EXPECT_EQ(flags->controlMode, ControlMode::simple);
  input->keyUp(KeyCode::W);
  input->keyUp(KeyCode::Space);
  // The down arrow brakes, and with W released the throttle returns to zero in the same frame.
  input->keyDown(KeyCode::DownArrow);
  frame();
  EXPECT_EQ(flags->throttle, 0.0f);
  EXPECT_EQ(flags->brake, 1.0f);
  EXPECT_FALSE(flags->handbrake);
}

TEST_F(ControlManagerTest, HeldSteeringTurnsGraduallyAndCentresWhenLetGo) {
  input->keyDown(KeyCode::D);
  frame(5);  // 0.1 s at 3 per second
  EXPECT_NEAR(flags->steer, 0.3f, 0.02f);
  // One second at 3 per second would reach 3.3, so steering is clamped at exactly 1.
  frame(50);
  EXPECT_EQ(flags->steer, 1.0f);
  input->keyUp(KeyCode::D);
  frame(5);  // centres at 4 per second
  // Full lock less 0.1 s at 4 per second leaves 0.6.
  EXPECT_NEAR(flags->steer, 0.6f, 0.02f);
  frame(50);
  EXPECT_EQ(flags->steer, 0.0f);
}

TEST_F(ControlManagerTest, OnScreenButtonsDriveAndClimbThroughTheirVirtualButtons) {
  // Mode 2 is touch, and mode 1 is simple.
  manager->setControlMode(2);
  // No button objects exist in this scene, so the names are registered by hand before they are
  // pressed.
  for (const char* name : {"Throttle", "SteerLeft", "HeliUp"})
    engine::VirtualInput::registerVirtualButton(name);
  engine::VirtualInput::setButtonDown("Throttle");
  engine::VirtualInput::setButtonDown("SteerLeft");
  engine::VirtualInput::setButtonDown("HeliUp");
  frame(50);
  EXPECT_EQ(flags->controlMode, ControlMode::touch);
  EXPECT_EQ(flags->throttle, 1.0f);
  EXPECT_EQ(flags->steer, -1.0f);
  EXPECT_TRUE(flags->heliUp);
  EXPECT_FALSE(flags->heliDown);
  engine::VirtualInput::setButtonUp("HeliUp");
  frame();
  EXPECT_FALSE(flags->heliUp);
}

TEST_F(ControlManagerTest, TheGetInAndGetOutButtonsSetTheSharedFlagWithTheirWait) {
  manager->setControlMode(2);
  engine::VirtualInput::registerVirtualButton("GetIn");
  engine::VirtualInput::registerVirtualButton("GetOut");
  engine::VirtualInput::setButtonDown("GetIn");
  frame();
  engine::VirtualInput::setButtonUp("GetIn");
  frame();
  EXPECT_TRUE(flags->driving);
  EXPECT_TRUE(getOut->activeSelf());  // driving in touch mode: the get-out button shows
  // Pressed again within 3 s, the get-out button is ignored.
  frame(50);
  // About 1 s after the get-in press, so it is refused.
  engine::VirtualInput::setButtonDown("GetOut");
  frame();
  engine::VirtualInput::setButtonUp("GetOut");
  EXPECT_TRUE(flags->driving);
  // Brings the time since the get-in press to 152 frames, or 3.04 s, just past the wait. The
  // refused press in between did not extend it.
  frame(100);
  // The call changes the flag at once, but the button is hidden by the manager's next frame.
  manager->GetOut();  // as a button wired to the operation does
  EXPECT_FALSE(flags->driving);
  frame();
  EXPECT_FALSE(getOut->activeSelf());
}

TEST_F(ControlManagerTest, TheSliderSteersInTouchMode) {
  engine::GameObject* s = engine::GameObject::create("Steering");
  auto* slider = s->addComponent<engine::Slider>([](engine::Slider& sl) {
    // The range matches that of steer, so the slider's value passes through unscaled.
    sl.minValue = -1;
    sl.maxValue = 1;
  });
  manager->steeringSlider = slider;
  manager->setControlMode(2);
  manager->setSteering(static_cast<int>(driving::SteeringInput::slider));
  slider->setValue(-0.4f);
  frame();
  EXPECT_FLOAT_EQ(flags->steer, -0.4f);
  // In simple mode the keys steer, whatever the slider says.
  manager->setControlMode(1);
  frame();
  EXPECT_NE(flags->steer, -0.4f);
}

TEST_F(ControlManagerTest, TiltSteersFromTheDeviceOrFromTheArrowKeys) {
  manager->setControlMode(2);
  manager->setSteering(static_cast<int>(driving::SteeringInput::tilt));
  // Keys stand in for the device: held, they tilt it by 90 degrees a second up to 30.
  input->keyDown(KeyCode::RightArrow);
  frame(10);
  // Ten frames are 0.2 s, and at 90 degrees a second that is 18 degrees. Steering is the share of
  // the 30 degree limit: 18 / 30 = 0.6.
  EXPECT_NEAR(manager->tiltAngle(), 18.0f, 0.5f);
  EXPECT_NEAR(flags->steer, 0.6f, 0.02f);
  // Thirty frames in all would give 54 degrees, so the tilt stops at 30 and steering at 1.
  frame(20);
  EXPECT_EQ(flags->steer, 1.0f);
  input->keyUp(KeyCode::RightArrow);
  frame(50);
  EXPECT_EQ(flags->steer, 0.0f);
  // A platform accelerometer publishing "Tilt" takes over.
  engine::VirtualInput::registerVirtualAxis("Tilt");
  // The axis value is used as the steering itself and is not divided by the tilt limit.
  engine::VirtualInput::setAxis("Tilt", -0.5f);
  frame();
  EXPECT_FLOAT_EQ(flags->steer, -0.5f);
}

}  // namespace
