#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/VirtualInput.h"

using engine::Engine;
using engine::Input;
using engine::KeyCode;
using engine::VirtualInput;

namespace {

class VirtualInputFixture : public ::testing::Test {
 protected:
  Engine engine;
  engine::InputSystem& in = engine.service<engine::InputSystem>();
};

TEST_F(VirtualInputFixture, AxisLifeCycle) {
  EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
  auto axis = VirtualInput::registerVirtualAxis("Horizontal");
  EXPECT_TRUE(VirtualInput::axisExists("Horizontal"));
  EXPECT_TRUE(VirtualInput::setAxis("Horizontal", 0.5f));
  EXPECT_EQ(axis->getValue(), 0.5f);
  EXPECT_EQ(VirtualInput::virtualAxisReference("Horizontal"), axis.get());

  VirtualInput::unRegisterVirtualAxis("Horizontal");
  EXPECT_FALSE(VirtualInput::axisExists("Horizontal"));
  EXPECT_FALSE(axis->registered());
  axis->update(1.0f);  // the old owner may still write; nobody reads it
  engine.step(0.1f);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(VirtualInput::setAxis("Horizontal", 0.2f));
  EXPECT_EQ(in.virtualInput().axisValue("Horizontal"), 0.0f);
}

TEST_F(VirtualInputFixture, SecondRegistrationSharesTheFirst) {
  engine::LogCapture log;
  auto a = VirtualInput::registerVirtualAxis("Vertical");
  auto b = VirtualInput::registerVirtualAxis("Vertical");
  EXPECT_EQ(a, b);
  EXPECT_TRUE(log.contains("There is already a virtual axis named Vertical registered."));
}

struct Mix {
  float virtualValue;
  bool keyRight;
  float expected;
};

class AxisMix : public VirtualInputFixture, public ::testing::WithParamInterface<Mix> {};

// The larger magnitude wins, the keyboard on a tie.
TEST_P(AxisMix, VirtualAndPhysicalCombine) {
  const Mix& m = GetParam();
  auto axis = VirtualInput::registerVirtualAxis("Horizontal");
  axis->update(m.virtualValue);
  if (m.keyRight) in.keyDown(KeyCode::RightArrow);
  engine.step(0.1f);  // keyboard axis reaches 0.3 in one frame
  EXPECT_NEAR(Input::getAxis("Horizontal"), m.expected, 1e-5f);
  EXPECT_NEAR(VirtualInput::getAxis("Horizontal"), m.expected, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, AxisMix,
                         ::testing::Values(Mix{0.5f, false, 0.5f}, Mix{0.5f, true, 0.5f},
                                           Mix{0.2f, true, 0.3f}, Mix{-0.8f, true, -0.8f},
                                           Mix{0.0f, true, 0.3f}, Mix{-0.3f, true, 0.3f}));

TEST_F(VirtualInputFixture, RawAxisAlsoCombines) {
  auto axis = VirtualInput::registerVirtualAxis("Vertical");
  axis->update(-0.4f);
  engine.step(0.1f);
  EXPECT_NEAR(Input::getAxisRaw("Vertical"), -0.4f, 1e-6f);
  in.keyDown(KeyCode::UpArrow);
  engine.step(0.1f);
  EXPECT_EQ(Input::getAxisRaw("Vertical"), 1.0f);
}

TEST_F(VirtualInputFixture, VirtualOnlyNamesReadWithoutAWarning) {
  engine::LogCapture log;
  auto axis = VirtualInput::registerVirtualAxis("Mouse Look");
  axis->update(0.7f);
  EXPECT_NEAR(Input::getAxis("Mouse Look"), 0.7f, 1e-6f);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(VirtualInputFixture, ButtonEdgesHoldForTheFrameTheyHappenIn) {
  auto jump = VirtualInput::registerVirtualButton("Jump");
  engine.step(0.1f);
  jump->pressed();
  EXPECT_TRUE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getButton("Jump"));
  jump->pressed();  // a second press while held is not a new edge
  engine.step(0.1f);
  EXPECT_FALSE(Input::getButtonDown("Jump"));
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_TRUE(VirtualInput::setButtonUp("Jump"));
  EXPECT_TRUE(Input::getButtonUp("Jump"));
  EXPECT_FALSE(Input::getButton("Jump"));
  engine.step(0.1f);
  EXPECT_FALSE(Input::getButtonUp("Jump"));

  // The key of the same name still works beside it.
  in.keyDown(KeyCode::Space);
  engine.step(0.1f);
  EXPECT_TRUE(Input::getButtonDown("Jump"));

  VirtualInput::unRegisterVirtualButton("Jump");
  EXPECT_FALSE(VirtualInput::buttonExists("Jump"));
  EXPECT_FALSE(jump->registered());
  EXPECT_FALSE(VirtualInput::setButtonDown("Jump"));
}

// What a game reads in its update, frame by frame.
class ButtonProbe : public engine::Component {
 public:
  std::vector<std::string> seen;
  void update() override {
    seen.push_back(std::string(Input::getButtonDown("Jump") ? "down " : "") +
                   (Input::getButton("Jump") ? "held" : "-") +
                   (Input::getButtonUp("Jump") ? " up" : ""));
  }
};

// A pad or a script feeds presses between frames, as the window does keys: each must show as
// an edge in the frame that follows, even a press and release fed in the same gap.
TEST_F(VirtualInputFixture, ButtonsFedBetweenFramesShowTheirEdgesInTheNextFrame) {
  auto jump = VirtualInput::registerVirtualButton("Jump");
  auto* probe = engine::GameObject::create("Probe")->addComponent<ButtonProbe>();
  engine.step(0.1f);
  in.feedVirtualButton("Jump", true);
  engine.step(0.1f);
  engine.step(0.1f);
  in.feedVirtualButton("Jump", false);
  engine.step(0.1f);
  in.feedVirtualButton("Jump", true);
  in.feedVirtualButton("Jump", false);
  engine.step(0.1f);
  engine.step(0.1f);
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"-", "down held", "held", "- up",
                                                   "down - up", "-"}));
  // A name nobody registered is dropped at the latch.
  in.feedVirtualButton("Nobody", true);
  engine.step(0.1f);
  EXPECT_FALSE(VirtualInput::buttonExists("Nobody"));
}

}  // namespace
