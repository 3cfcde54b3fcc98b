// Resting on the "MiniMap" layer: contacts set and clear IsOnGround, and while it is set the
// joystick is ignored but the climb button still lifts the helicopter off.
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/input/VirtualInput.h"
#include "engine/ui/PointerEventData.h"
#include "game/vehicles/HeliInputJoystick.h"
#include "tests/game/vehicles/HeliTestScene.h"

namespace {

using heli_test::kFrame;

// Checks how contact with the ground's layer drives IsOnGround, and how that flag gates the
// joystick. The helicopter is dropped from just above a box whose top is at height 0, given half a
// second to settle, then lifted by holding the climb flag. Layer names belong to one engine, so
// the fixture names them again for each test.
TEST(GameLayers, NamesTheMiniMapLayerInItsEngineOnly) {
  {
    engine::Engine e;
    game::GameLayers::nameLayers(e);
    EXPECT_EQ(engine::Layers::nameToLayer("MiniMap"), 8);
    EXPECT_EQ(engine::Layers::layerToName(game::GameLayers::kMiniMap), "MiniMap");
  }
  // The first engine is gone by now, and its layer names with it, so the lookup reports -1.
  engine::Engine next;
  EXPECT_EQ(engine::Layers::nameToLayer("MiniMap"), -1);
}

struct GroundCase {
  const char* name;
  bool miniMap;    // the ground's layer is "MiniMap", else Default
  bool startFlag;  // IsOnGround before the first contact
  // The flag expected after the settling frames.
  bool whileResting;
  // The flag expected after climbing clear. A Default ground never touches the flag, so one that
  // started true is still true in the air.
  bool afterTakeOff;
};

class GroundContact : public heli_test::HeliScene,
                      public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundContact, OnlyTheMiniMapLayerCounts) {
  const GroundCase& c = GetParam();
  ground(c.miniMap ? game::GameLayers::kMiniMap : engine::Layers::kDefault);
  spawn({0, 0.02f, 0});
  // Set before the first step, so no contact has yet had a chance to change it.
  heli->IsOnGround = c.startFlag;
  engine.run(25, kFrame);
  ASSERT_NEAR(body->transform().position().y, 0, 0.05f) << "resting on the ground";
  EXPECT_EQ(heli->IsOnGround, c.whileResting);

  flags().heliUp = true;
  // The force grows by 1 per frame and passes gravity after about ten, which leaves some fifty
  // frames to gain height.
  engine.run(60, kFrame);
  ASSERT_GT(body->transform().position().y, 0.5f) << "lifted off";
  EXPECT_EQ(heli->IsOnGround, c.afterTakeOff);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, GroundContact,
    ::testing::Values(GroundCase{"MiniMapSetsAndClears", true, false, true, false},
                      GroundCase{"MiniMapFromStart", true, true, true, false},
                      GroundCase{"DefaultLeavesItClear", false, false, false, false},
                      GroundCase{"DefaultLeavesItSet", false, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

class OnMiniMap : public heli_test::HeliScene {};

TEST_F(OnMiniMap, JoystickIsIgnoredUntilTheClimbButtonLiftsItOff) {
  auto* canvas = heli_test::makeCanvas();
  auto* stick = heli_test::makeImage("Stick", *canvas, {200, 150}, {60, 60})
                    ->gameObject()
                    .addComponent<HeliInputJoystick>();
  ground(game::GameLayers::kMiniMap);
  spawn({0, 0.02f, 0});
  heli->controlMode = TarnHeli::ControlMode::joystick;
  engine.run(25, kFrame);
  ASSERT_TRUE(heli->IsOnGround);

  engine::PointerEventData press;
  stick->onPointerDown(press);
  engine::VirtualInput::setAxis("Move Vertical", 1);
  engine::VirtualInput::setAxis("Move Horizontal", 1);
  engine.run(10, kFrame);
  EXPECT_EQ(heli->hMove, (engine::Vector2{0, 0}));
  // The last seen stick value is not recorded on the ground either. That is why the held stick
  // still counts as a change after take-off.
  EXPECT_FLOAT_EQ(heli->MaxY, 0);

  // Climbing works on the ground; once off it, the held stick's value is taken once.
  flags().heliUp = true;
  int frames = 0;
  // The limit of 200 frames ends the loop if the helicopter never leaves the ground, and the
  // assertion after it then fails.
  while (heli->IsOnGround && frames < 200) {
    engine.step(kFrame);
    ++frames;
  }
  ASSERT_FALSE(heli->IsOnGround);
  EXPECT_GT(heli->EngineForce(), 9.81f);  // lift beat gravity
  // This step gives the input code a frame that begins with the flag clear. The stick's 1 differs
  // from the recorded 0, so each input gains 1 x 0.02 once.
  engine.step(kFrame);
  EXPECT_NEAR(heli->hMove.y, 0.02f, 1e-6f);
  EXPECT_NEAR(heli->hMove.x, 0.02f, 1e-6f);
  EXPECT_FLOAT_EQ(heli->MaxY, 1);
}

}  // namespace
