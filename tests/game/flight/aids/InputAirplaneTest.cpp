// The five flight buttons: which flag each code sets and clears.
#include <gtest/gtest.h>

#include "game/flight/aids/GSCameraAux.h"
#include "game/flight/aids/InputAirplane.h"
#include "tests/game/flight/aids/AidsTestScene.h"

namespace {

using game::GAircraft;

// One snapshot of the button state, taken from two components. The defaulted comparison covers the
// whole set, so a single check proves both that the expected flag is set and that the others
// stayed clear.
struct Flags {
  bool w, a, s, d, start, y;
  bool operator==(const Flags&) const = default;
};

// The braces fill Flags by position, so this order must follow the declaration order. All members
// are bool, and a swapped pair would still compile.
Flags read(const GAircraft& g, const game::GSCameraAux& cam) {
  return {g.wPressed, g.aPressed, g.sPressed, g.dPressed, g.startPressed, cam.yPressed};
}

class FlightButtons : public ::testing::TestWithParam<std::pair<int, Flags>> {};

TEST_P(FlightButtons, PressSetsAndReleaseClearsOneFlag) {
  aidstest::AidsEngine engine;
  engine::GameObject* plane = aidstest::makeAircraft({0, 10, 0});
  auto* cam = plane->addComponent<game::GSCameraAux>();
  engine::GameObject* hud = engine::GameObject::create("hud");
  auto* input = hud->addComponent<game::InputAirplane>();
  // The aircraft reference is expected to be bound after this frame, and the ASSERT below stops
  // the test if it is not.
  engine.step(0.02f);
  GAircraft& g = *plane->getComponent<GAircraft>();
  ASSERT_EQ(input->gair.get(), &g);
  const auto& [key, expected] = GetParam();
  input->InputButtonPressed(key);
  EXPECT_EQ(read(g, *cam), expected) << key;
  input->InputButtonreleased(key);
  EXPECT_EQ(read(g, *cam), (Flags{})) << key;
}

// Codes 0 and 6 sit just outside the handled range 1 to 5 and must change nothing.
INSTANTIATE_TEST_SUITE_P(
    Codes, FlightButtons,
    ::testing::Values(std::pair{1, Flags{true, false, false, false, false, false}},
                      std::pair{2, Flags{false, true, false, false, false, false}},
                      // "s" also presses the camera auxiliary's y.
                      std::pair{3, Flags{false, false, true, false, false, true}},
                      std::pair{4, Flags{false, false, false, true, false, false}},
                      std::pair{5, Flags{false, false, false, false, true, false}},
                      std::pair{0, Flags{}}, std::pair{6, Flags{}}));

TEST(FlightButtonsLookup, FollowTheAircraftThatIsFlyingNow) {
  aidstest::AidsEngine engine;
  engine::GameObject* hud = engine::GameObject::create("hud");
  auto* input = hud->addComponent<game::InputAirplane>();
  engine.step(0.02f);
  EXPECT_EQ(input->gair.get(), nullptr);
  input->InputButtonPressed(1);  // nothing to press yet: no crash
  engine::GameObject* first = aidstest::makeAircraft({0, 10, 0});
  engine.step(0.02f);
  input->InputButtonPressed(1);
  EXPECT_TRUE(first->getComponent<GAircraft>()->wPressed);
  // The first one is put away and another boarded: the buttons go to the live one.
  first->setActive(false);
  engine::GameObject* second = aidstest::makeAircraft({50, 10, 0});
  engine.step(0.02f);
  // Code 4 is used here because the first aircraft was never sent a release for code 1. Its d flag
  // was still clear, so a press that went to the wrong aircraft would show up there.
  input->InputButtonPressed(4);
  EXPECT_TRUE(second->getComponent<GAircraft>()->dPressed);
  EXPECT_FALSE(first->getComponent<GAircraft>()->dPressed);
}

}  // namespace
