#include <gtest/gtest.h>

#include "engine/core/Engine.h"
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

}  // namespace
