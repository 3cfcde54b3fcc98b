// The rule for controls that share a virtual axis or button name: entries live while any claim
// holds them, an engaged control is never overridden by one at rest, and nothing removes an
// entry someone else registered.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "kits/ui/VirtualAxisClaim.h"
#include "kits/ui/VirtualButtonClaim.h"

namespace {

using ui::VirtualAxisClaim;
using ui::VirtualButtonClaim;

// Runs the claims on a bare engine with nothing but the input system, so no widget or touch is
// involved. The engine is a fixture member and therefore outlives the claims that a test body
// declares as locals, whose destructors still run against a live registry.
class Claims : public ::testing::Test {
 protected:
  Claims() { engine.addService<engine::InputSystem>(); }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }
  engine::VirtualInputRegistry& registry() {
    return engine.service<engine::InputSystem>().virtualInput();
  }
  float axis(const char* name) { return registry().axisValue(name); }
  engine::Engine engine;
};

TEST_F(Claims, TheFirstClaimRegistersAndTheLastRemoves) {
  VirtualAxisClaim a, b;
  engine::LogCapture log;
  // The result tells whether this call registered the entry: true for the first claim, false for
  // one that joins it.
  EXPECT_TRUE(a.claim(engine, "Horizontal"));
  EXPECT_FALSE(b.claim(engine, "Horizontal"));  // shares, no second entry and no error
  for (const auto& line : log.lines()) ADD_FAILURE() << line.text;
  EXPECT_EQ(a.axis(), b.axis());
  a.release();
  EXPECT_TRUE(registry().axisExists("Horizontal"));
  b.release();
  EXPECT_FALSE(registry().axisExists("Horizontal"));
}

TEST_F(Claims, AStickAtRestDoesNotZeroAHeldOne) {
  VirtualAxisClaim left, right;
  left.claim(engine, "Horizontal");
  right.claim(engine, "Horizontal");
  left.publish(0.7f, true);
  right.publish(0, false);  // the other stick is let go
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0.7f);
  right.publish(-0.2f, true);  // both held: the larger push wins, whoever wrote last
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0.7f);
  right.publish(-0.9f, true);
  EXPECT_FLOAT_EQ(axis("Horizontal"), -0.9f);
  // The left stick does not publish again here, yet the axis returns to 0.7: each claim's last
  // value has to be remembered, not just the winning one.
  right.publish(0, false);
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0.7f);
  left.publish(0, false);
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0);
}

TEST_F(Claims, AClaimLeavingMidPushHandsTheAxisToTheOthers) {
  VirtualAxisClaim a, b;
  a.claim(engine, "Vertical");
  b.claim(engine, "Vertical");
  a.publish(1, true);
  b.publish(0.3f, true);
  // Dropping the stronger push of 1 must recompute the axis at once, because b publishes nothing
  // between this release and the check for 0.3.
  a.release();
  EXPECT_FLOAT_EQ(axis("Vertical"), 0.3f);
  b.publish(0, false);
  EXPECT_FLOAT_EQ(axis("Vertical"), 0);
}

TEST_F(Claims, AnAxisSomeoneElseRegisteredIsUsedAndKept) {
  auto theirs = registry().registerAxis("Move Vertical");
  {
    // The inner scope destroys the claim before the last check, which shows that its destructor
    // leaves a foreign entry registered. While it lives, axis() is null because the claims did not
    // create the entry, but publish still writes through to it.
    VirtualAxisClaim c;
    EXPECT_FALSE(c.claim(engine, "Move Vertical"));
    EXPECT_EQ(c.axis(), nullptr);
    c.publish(0.5f, true);
    EXPECT_FLOAT_EQ(theirs->getValue(), 0.5f);
  }
  EXPECT_TRUE(registry().axisExists("Move Vertical"));
}

TEST_F(Claims, AnAxisRemovedBehindTheClaimsIsRegisteredAgainByTheNextClaim) {
  VirtualAxisClaim a;
  a.claim(engine, "Horizontal");
  // Goes straight to the registry, so a still holds its claim on a name that no longer exists.
  // After b registers the name again, a's publish reaches the new entry without a second claim
  // call.
  registry().unregisterAxis("Horizontal");
  VirtualAxisClaim b;
  EXPECT_TRUE(b.claim(engine, "Horizontal"));
  a.publish(0.4f, true);
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0.4f);
}

TEST_F(Claims, AButtonIsHeldWhileAnyClaimHoldsIt) {
  VirtualButtonClaim a, b;
  a.claim(engine, "Fire1");
  b.claim(engine, "Fire1");
  // The pointer is shared by both claims' state, so it shows the combined result: a letting go
  // changes nothing until b does too.
  auto fire = a.button();
  ASSERT_NE(fire, nullptr);
  a.press();
  b.press();
  a.unpress();
  EXPECT_TRUE(fire->getButton());  // b still holds it
  b.unpress();
  EXPECT_FALSE(fire->getButton());
}

TEST_F(Claims, ReleasingAHeldClaimLetsGoAndTheLastRemovesTheButton) {
  // Allocated on the heap so the test can run the destructor at a chosen moment, with the press
  // still active and no unpress call.
  auto* a = new VirtualButtonClaim;
  a->claim(engine, "Jump");
  auto jump = a->button();
  a->press();
  delete a;  // the control went away with the finger still on it
  EXPECT_FALSE(jump->getButton());
  EXPECT_FALSE(registry().buttonExists("Jump"));
}

TEST_F(Claims, APressIsDownForTheFrameItHappensIn) {
  VirtualButtonClaim c;
  c.claim(engine, "Jump");
  engine.step(1.0f / 60);
  c.press();
  EXPECT_TRUE(engine::Input::getButtonDown("Jump"));
  EXPECT_TRUE(engine::Input::getButton("Jump"));
  engine.step(1.0f / 60);
  EXPECT_FALSE(engine::Input::getButtonDown("Jump"));
  EXPECT_TRUE(engine::Input::getButton("Jump"));
  c.unpress();
  EXPECT_TRUE(engine::Input::getButtonUp("Jump"));
  EXPECT_FALSE(engine::Input::getButton("Jump"));
}

TEST_F(Claims, EachEngineKeepsItsOwnClaims) {
  VirtualAxisClaim mine;
  mine.claim(engine, "Horizontal");
  {
    engine::Engine other;
    other.addService<engine::InputSystem>();
    // Declared after the other engine, so it is destroyed first and releases its name while that
    // engine still exists. The same name then reads 0 in the fixture's engine, although 1 was
    // published in the other.
    VirtualAxisClaim theirs;
    EXPECT_TRUE(theirs.claim(other, "Horizontal"));
    theirs.publish(1, true);
    EXPECT_FLOAT_EQ(other.service<engine::InputSystem>().virtualInput().axisValue("Horizontal"), 1);
  }
  EXPECT_FLOAT_EQ(axis("Horizontal"), 0);
  EXPECT_TRUE(registry().axisExists("Horizontal"));
}

}  // namespace
