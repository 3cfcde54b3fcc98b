// HUD buttons hold a named virtual button while touched, release it when lifted or taken away.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "kits/ui/OnScreenButton.h"
#include "kits/ui/VirtualInputClaims.h"
#include "tests/kits/ui/UiTestScene.h"

namespace {

using ui::OnScreenButton;

// Adds a one-call way to place a HUD button on the shared canvas scene, so a test names only what
// matters to it: the virtual button and the spot on screen.
class Buttons : public ui_test::UiScene {
 protected:
  // The element is 90 by 90 and centred on `at`, so a button at (1100, 150) takes touches from x
  // 1055 to 1145 and y 105 to 195. Tests read the registry straight after this call without
  // stepping, so the name has to be set in the callback, not on the returned pointer.
  OnScreenButton* make(const std::string& name, engine::Vector2 at) {
    engine::RectTransform* rt = element(name + " button", at, {90, 90});
    return rt->gameObject().addComponent<OnScreenButton>(
        [&](OnScreenButton& b) { b.buttonName = name; });
  }
};

struct NameCase {
  const char* name;
};

class EveryHudButton : public Buttons, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EveryHudButton, PublishesWhileTouchedAndReleases) {
  const std::string name = GetParam().name;
  OnScreenButton* b = make(name, {1100, 150});
  engine.step(ui_test::kFrame);
  events().pointerDown({1100, 150}, 3);
  EXPECT_TRUE(b->isPressed());
  EXPECT_TRUE(engine::Input::getButton(name));
  EXPECT_TRUE(engine::Input::getButtonDown(name));
  // The press edge lasts for the frame of the touch. After this step the button still reads held,
  // but no longer as just pressed.
  engine.step(ui_test::kFrame);
  EXPECT_TRUE(engine::Input::getButton(name));
  EXPECT_FALSE(engine::Input::getButtonDown(name));
  events().pointerUp({1100, 150}, 3);
  EXPECT_FALSE(engine::Input::getButton(name));
  EXPECT_TRUE(engine::Input::getButtonUp(name));
}

INSTANTIATE_TEST_SUITE_P(Names, EveryHudButton,
                         ::testing::Values(NameCase{OnScreenButton::kFire},
                                           NameCase{OnScreenButton::kJump},
                                           NameCase{OnScreenButton::kCrouch},
                                           NameCase{OnScreenButton::kSprint},
                                           NameCase{OnScreenButton::kAction},
                                           NameCase{OnScreenButton::kSwitchWeapon}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Buttons, TouchesOutsideDoNotPress) {
  OnScreenButton* b = make("Jump", {1100, 150});
  // This lands 200 to the left of the centre, well past the 45 that the button reaches.
  events().pointerDown({900, 150});
  EXPECT_FALSE(b->isPressed());
  EXPECT_FALSE(registry().button("Jump")->getButton());
}

TEST_F(Buttons, DisablingWhilePressedReleasesAndRemovesTheButton) {
  OnScreenButton* b = make("Fire1", {1100, 150});
  auto* image = b->getComponent<engine::Image>();
  const engine::Color rest = image->color;
  events().pointerDown({1100, 150});
  EXPECT_NE(image->color, rest);  // tinted while pressed
  // Keeping a shared pointer lets the test read the button's state after the registry has dropped
  // its entry.
  std::shared_ptr<engine::VirtualButton> fire = ui::VirtualInputClaims::of(engine).button("Fire1");
  ASSERT_NE(fire, nullptr);
  EXPECT_TRUE(fire->getButton());
  // No pointerUp is sent, so the release and the colour reset have to come from the deactivation
  // itself.
  b->gameObject().setActive(false);
  EXPECT_FALSE(fire->getButton());  // released before it was removed
  EXPECT_FALSE(registry().buttonExists("Fire1"));
  EXPECT_FALSE(engine::Input::getButton("Fire1"));
  EXPECT_EQ(image->color, rest);
}

TEST_F(Buttons, TwoButtonsOfOneNameHoldItTogether) {
  OnScreenButton* a = make("Fire1", {1100, 150});
  OnScreenButton* b = make("Fire1", {900, 150});
  events().pointerDown({1100, 150}, 1);
  events().pointerDown({900, 150}, 2);
  events().pointerUp({1100, 150}, 1);
  EXPECT_TRUE(registry().button("Fire1")->getButton());
  // This button's finger is already up, so disabling it gives up its share of the name while the
  // other one is still pressed.
  a->setEnabled(false);
  EXPECT_TRUE(registry().buttonExists("Fire1"));
  EXPECT_TRUE(registry().button("Fire1")->getButton());
  events().pointerUp({900, 150}, 2);
  EXPECT_FALSE(registry().button("Fire1")->getButton());
  EXPECT_FALSE(b->isPressed());
}

}  // namespace
