// The rig checker reports on real templates through the flight model's own assembly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "tools/rigcheck/RigCheck.h"

namespace game {
namespace {

// Node names carry an element's kind and its key:value pairs, so three names drive the whole
// report. An unknown key or an inactive node is only noted: the result stays Ok.
TEST(RigCheck, ReportsElementsParametersAndWhatWasIgnored) {
  engine::Engine engine;
  engine::GameObject* root = engine::GameObject::create("kite");
  root->addComponent<engine::Rigidbody>();
  root->addComponent<GAircraft>();
  FlightTemplates::node(*root, "w_surface_shape:naca_bogus:3_", engine::Vector3{0});
  engine::GameObject* off = FlightTemplates::node(*root, "off_surface_", engine::Vector3{0});
  // An inactive node must be listed as ignored and stay out of the totals, hence only 1 surface is
  // counted below.
  off->setActive(false);
  FlightTemplates::node(*root, "p_drive_force:5000_dryForce:4000_", engine::Vector3{0});
  std::ostringstream out;
  EXPECT_EQ(rigcheck::checkObject(*root, out), rigcheck::Result::Ok);
  const std::string text = out.str();
  EXPECT_NE(text.find("surface w_surface_shape:naca_bogus:3_ [shape x+naca_profile"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("shape = naca"), std::string::npos) << text;
  EXPECT_NE(text.find("ignored parameter bogus:3 (not a key of this element)"), std::string::npos)
      << text;
  EXPECT_NE(text.find("ignored off_surface_: inactive"), std::string::npos) << text;
  // The node spells the key dryForce, but the report prints it in lower case.
  EXPECT_NE(text.find("dryforce = 4000"), std::string::npos) << text;
  EXPECT_NE(text.find("found 1 surfaces, 0 pivots, 1 drives"), std::string::npos) << text;
}

TEST(RigCheck, FullTablesAreReported) {
  engine::Engine engine;
  engine::GameObject* root = engine::GameObject::create("swarm");
  root->addComponent<engine::Rigidbody>();
  root->addComponent<GAircraft>();
  // Exactly 100 pivots reach the limit, and that already counts as full, without a node too many.
  // No surface is added, so the surface table must not be named.
  for (int i = 0; i < 100; ++i) FlightTemplates::node(*root, "p_pivot_", engine::Vector3{0});
  std::ostringstream out;
  rigcheck::checkObject(*root, out);
  EXPECT_NE(out.str().find("table labeled_surfacepivots is full (100)"), std::string::npos);
  EXPECT_EQ(out.str().find("table labeled_surfaces is full"), std::string::npos);
}

TEST(RigCheck, FilesThatCannotBeReadOrHoldNoAircraft) {
  engine::Engine engine;
  std::ostringstream out;
  EXPECT_EQ(rigcheck::checkFile("/nonexistent/plane.json", out), rigcheck::Result::Unreadable);
  const std::string broken = ::testing::TempDir() + "broken.json";
  // The temporary stream closes at the end of the statement, so the text is written out before the
  // checker opens the file. The JSON stops in mid-value and counts as Unreadable, like the missing
  // file.
  std::ofstream(broken) << "{ \"objects\": [ { \"name\": ";
  EXPECT_EQ(rigcheck::checkFile(broken, out), rigcheck::Result::Unreadable);
  const std::string plain = ::testing::TempDir() + "plain.json";
  std::ofstream(plain) << R"({ "objects": [ { "name": "crate" } ] })";
  EXPECT_EQ(rigcheck::checkFile(plain, out), rigcheck::Result::NotAnAircraft);
  const char* src = std::getenv("SKYWAY_SOURCE_DIR");
  std::ostringstream plane;
  // A separate stream keeps the earlier failures out of the text searched below. Without the
  // variable, the path starts at the working directory.
  EXPECT_EQ(rigcheck::checkFile(std::string(src ? src : ".") + "/content/aircraft/LightPlane.json",
                                plane),
            rigcheck::Result::Ok);
  EXPECT_NE(plane.str().find("found 17 surfaces, 12 pivots, 2 drives"), std::string::npos)
      << plane.str();
}

}  // namespace
}  // namespace game
