#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "kits/driving/ControlFlags.h"

namespace {

// A held climb button in one engine is not held in another, nor in the next run.
TEST(ControlFlags, EachEngineHasItsOwnButtonsAndStartsReleased) {
  {
    engine::Engine a;
    a.addService<driving::ControlFlags>();
    driving::ControlFlags::current().heliUp = true;
    engine::Engine b;
    b.addService<driving::ControlFlags>();
    EXPECT_FALSE(driving::ControlFlags::current().heliUp);
    driving::ControlFlags::current().heliDown = true;
    EXPECT_TRUE(a.service<driving::ControlFlags>().heliUp);
    EXPECT_FALSE(a.service<driving::ControlFlags>().heliDown);
    EXPECT_TRUE(b.service<driving::ControlFlags>().heliDown);
  }
  engine::Engine later;
  later.addService<driving::ControlFlags>();
  EXPECT_FALSE(driving::ControlFlags::current().heliUp);
  EXPECT_FALSE(driving::ControlFlags::current().heliDown);
}

// Mission completed at the wheel, NEXT MISSION: the new city must not think the player is
// still driving, or the first car walked up to takes the stale flag for a tap on GET IN.
TEST(ControlFlags, ALoadedSceneStartsOnFootWithEveryButtonReleased) {
  engine::Engine e;
  auto& flags = e.addService<driving::ControlFlags>();
  flags.controlMode = driving::ControlMode::touch;
  ASSERT_TRUE(flags.pressGetIn(10.0f));
  flags.heliUp = flags.heliDown = flags.handbrake = true;
  flags.throttle = flags.brake = 1;
  flags.steer = -1;
  e.sceneManager().setBuildList({{0, "city"}, {1, "next"}});
  ASSERT_TRUE(e.sceneManager().loadSceneImmediately(1));
  EXPECT_FALSE(flags.driving);
  EXPECT_FALSE(flags.heliUp || flags.heliDown || flags.handbrake);
  EXPECT_EQ(flags.throttle + flags.brake + flags.steer, 0.0f);
  EXPECT_EQ(flags.controlMode, driving::ControlMode::touch) << "the player's choice stays";
  EXPECT_TRUE(flags.pressGetIn(10.5f)) << "the last scene's press does not hold up the first";
}

}  // namespace
