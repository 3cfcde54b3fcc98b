// Assembly: the element tables built from child components and object names.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GCenter.h"
#include "game/flight/GSurface.h"
#include "game/flight/GSurfaceCenter.h"
#include "game/flight/GSurfaceDrive.h"
#include "game/flight/GSurfaceManager.h"
#include "game/flight/GSurfacePivot.h"
#include "game/flight/GSurfaceTrail.h"
#include "game/flight/GSurfaceWindZone.h"
#include "game/flight/GTrail.h"

namespace game {
namespace {

using engine::Vector3;

// Builds a small aircraft from bare game objects, lets one engine step assemble it, then checks
// the tables, bounds and log lines that come out. Children are hung under a shared root and take
// part either through a token inside their name, such as _surface_, or through a component, and
// the two kinds land in separate tables with separate counts. Each test adds its children first
// and steps afterwards, because the results are read straight after that step. The tests outside
// the fixture create their own engine and root.
class FlightAssembly : public ::testing::Test {
 protected:
  void SetUp() override {
    root = engine::GameObject::create("plane");
    rb = root->addComponent<engine::Rigidbody>();
    // Without this the step that assembles the plane would also let gravity pull on the body.
    rb->setUseGravity(false);
    root->addComponent<engine::BoxCollider>();
    a = root->addComponent<GAircraft>();
  }
  engine::GameObject* add(const char* name, const Vector3& at = Vector3{0},
                          const Vector3& scale = Vector3{1}) {
    return FlightTemplates::node(*root, name, at, scale);
  }
  void assemble() { engine.step(0.02f); }
  // Counts exact matches, each comparison adding 0 or 1, for tests that need to know how often a
  // line was logged and not just whether it was.
  int countLines(const std::string& text) const {
    int n = 0;
    for (const auto& l : capture.lines()) n += l.text == text;
    return n;
  }
  engine::Engine engine;
  engine::LogCapture capture;
  engine::GameObject* root = nullptr;
  engine::Rigidbody* rb = nullptr;
  GAircraft* a = nullptr;
};

// The fixture's plane has a body, so this test builds a second aircraft without one. Its child
// carries a valid surface token, which shows that the missing body alone keeps the table empty.
TEST_F(FlightAssembly, NeedsARigidBody) {
  engine::GameObject* bare = engine::GameObject::create("bare");
  GAircraft* b = bare->addComponent<GAircraft>();
  FlightTemplates::node(*bare, "w_surface_", Vector3{0});
  engine.run(3, 0.02f);
  EXPECT_TRUE(capture.containsExactly("GAircraft needs to be attached to a RigidBody!"));
  EXPECT_FALSE(b->assembled());
  EXPECT_EQ(b->labeled_surfaces_count, 0);
  // Three steps were run, so 97 fits a count that starts at 100 and drops by one per step.
  EXPECT_EQ(b->simulationFirstFrames, 97);  // the settling count still runs
  EXPECT_FALSE(b->simulationForcesActive);
}

// Both of the first two names contain _surface_, one of them at index 0, so both count. In the
// second name _id: sits at index 0 and is ignored, which leaves the id empty; the third name has
// no token at all.
TEST_F(FlightAssembly, TokensAtPositionZeroCountButParametersThereDoNot) {
  add("_surface_wing");
  add("_id:x_surface_");
  add("nothing_here");
  assemble();
  ASSERT_EQ(a->labeled_surfaces_count, 2);
  EXPECT_EQ(a->labeled_surfaces[1]->id, "");
  EXPECT_EQ(a->labeled_surfaces[0]->sceneObject.get()->name(), "_surface_wing");
  EXPECT_EQ(GAircraft::singleton->get(), a);
  EXPECT_TRUE(capture.containsExactly("GAircraft: looking for the airplane parts..."));
  EXPECT_TRUE(capture.containsExactly("GAircraft: found 2 surfaces, 0 pivots and 0 drives."));
}

// The first child qualifies by name and by component but must be entered once, in the component
// table. The inner node is itself active and is skipped only because its parent is switched off.
TEST_F(FlightAssembly, ComponentWinsOverTheNameAndInactiveSubtreesAreSkipped) {
  engine::GameObject* both = add("w_surface_");
  both->addComponent<GSurface>();
  engine::GameObject* off = add("off_surface_");
  FlightTemplates::node(*off, "inner_surface_", Vector3{0});
  off->setActive(false);
  assemble();
  EXPECT_EQ(a->surfaces_count, 1);
  EXPECT_EQ(a->labeled_surfaces_count, 0);
  EXPECT_TRUE(capture.containsExactly("w_surface_ has GSurface"));
  EXPECT_NE(both->getComponent<engine::LineRenderer>(), nullptr);
}

// Each of the 13 nested nodes carries the token, so the count equals the depth reached: levels 1
// to 11 are entered, 12 and 13 are not.
TEST_F(FlightAssembly, SearchStopsElevenLevelsBelowTheRoot) {
  engine::GameObject* parent = root;
  for (int i = 0; i < 13; ++i) parent = FlightTemplates::node(*parent, "n_surface_", Vector3{0});
  assemble();
  EXPECT_EQ(a->labeled_surfaces_count, 11);
}

TEST_F(FlightAssembly, TablesStopAtOneHundredButKeepLogging) {
  for (int i = 0; i < 101; ++i) add("w_surface_");
  assemble();
  EXPECT_EQ(a->labeled_surfaces_count, 100);
  // The 101st surface is still recognised and logged; it just gets no table entry.
  EXPECT_EQ(countLines("w_surface_ has <Labeled>Surface"), 101);
}

TEST_F(FlightAssembly, CachedScalesBoundsAndCentre) {
  a->globalSimulationScale = 2;
  add("l_surface_", {-4, 0, -5}, {2, 0.1f, 1.5f});
  add("r_surface_", {4, 1, 1});
  add("mark_center_", {0, 0.5f, 1});
  assemble();
  const auto& d = *a->labeled_surfaces[0];
  // The left surface's scale of 2, 0.1, 1.5 halves to 1, 0.05, 0.75, which gives an area of 1 *
  // 0.75.
  EXPECT_NEAR(d.cachedXScale, 1.0f, 1e-5);  // sizes are divided by the scale
  EXPECT_NEAR(d.cachedYScale, 0.05f, 1e-5);
  EXPECT_NEAR(d.cachedZScale, 0.75f, 1e-5);
  EXPECT_NEAR(d.cachedYSurface, 0.75f, 1e-5);  // X * Z
  // The bounds come from the surfaces' positions, without their sizes and without the simulation
  // scale: x runs from -4 to 4, y from 0 to 1, z from -5 to 1. The radius is half the longest
  // side, 8 / 2.
  EXPECT_NEAR(a->body_center.x, 0, 1e-5);
  EXPECT_NEAR(a->body_center.y, 0.5f, 1e-5);
  EXPECT_NEAR(a->body_center.z, -2, 1e-5);
  EXPECT_NEAR(a->body_radius, 4, 1e-5);
  EXPECT_NEAR(a->center.z, 1, 1e-5);
  EXPECT_NEAR(rb->centerOfMass().z, 1, 1e-4);
}

TEST_F(FlightAssembly, WithoutSurfacesTheBoundsCollapseToATinyBox) {
  assemble();
  EXPECT_EQ(a->body_min_x, 0);
  // The box keeps a side of 1e-4 instead of zero, so the radius is half of that and never exactly
  // 0.
  EXPECT_NEAR(a->body_max_x, 1e-4f, 1e-9);
  EXPECT_NEAR(a->body_radius, 0.5e-4f, 1e-9);
}

TEST_F(FlightAssembly, PivotsDrivesSoundsCamerasAndTrails) {
  add("w_surface_id:Left_");
  add("elevator_pivot_axis1:elevator_axis1min:-25_axis1max:25_");
  add("rotor_drive_preset:attackHelicopter_rpms:300_");
  add("j_engine_");
  add("camB_camera_");
  add("lo_enginelospeed_pivotId:drive1_rpmThreshold:50_");
  add("camA_fixedcamera_");
  add("s_trail_surfaceId:left_");
  assemble();
  EXPECT_EQ(a->labeled_surfacepivots_count, 1);
  EXPECT_EQ(a->labeled_surfacepivots[0]->ch1Source, GPivot::TAxisSource::elevator);
  // The engine node counts as a drive too, next to the rotor.
  ASSERT_EQ(a->labeled_surfacedrives_count, 2);
  EXPECT_EQ(a->labeled_surfacedrives[0]->type, TDriveType::rotor_basic);
  EXPECT_FLOAT_EQ(a->labeled_surfacedrives[0]->theoreticalTargetRpms, 300);
  // The blade number is not in the node's name; it comes from the preset, while the rpms are given
  // by the name.
  EXPECT_EQ(a->labeled_surfacedrives[0]->bladeNumber, 4);
  // The nodes were added as camB, sound, camA. Sorting swaps the two cameras between slots 0 and 2
  // and leaves the sound in slot 1.
  ASSERT_EQ(a->labeled_surfacemisc_count, 3);
  // Cameras sorted by name within their slots; the sound point keeps its slot.
  EXPECT_EQ(a->labeled_surfacemisc[0]->sceneObject.get()->name(), "camA_fixedcamera_");
  EXPECT_FALSE(a->labeled_surfacemisc[0]->cameraCanRotate);
  EXPECT_TRUE(a->labeled_surfacemisc[1]->lospeed);
  EXPECT_FLOAT_EQ(a->labeled_surfacemisc[1]->rpmThreshold, 50);
  EXPECT_EQ(a->labeled_surfacemisc[1]->pivotId, "drive1");
  EXPECT_EQ(a->labeled_surfacemisc[2]->sceneObject.get()->name(), "camB_camera_");
  ASSERT_EQ(a->labeled_surfacetrails_count, 1);
  // The trail asks for "left" and the surface is called "Left", so ids match regardless of case.
  EXPECT_EQ(a->labeled_surfacetrails[0]->surfaceId_int, 0);
  EXPECT_EQ(a->labeled_surfacetrails[0]->linePoints.size(), 300u);
  EXPECT_TRUE(capture.containsExactly("GAircraft: found 1 surfaces, 1 pivots and 2 drives."));
  EXPECT_TRUE(capture.containsExactly("s_trail_surfaceId:left_ has <Labeled>Surface"));
}

TEST_F(FlightAssembly, ComponentTrailFindsItsSurfaceById) {
  GSurface* s1 = add("a")->addComponent<GSurface>();
  GSurface* s2 = add("b")->addComponent<GSurface>();
  // The ids are set after the components are added but before the step, in time for the lookup
  // during assembly. The trail asks for the second surface, so a default index of 0 could not
  // pass.
  s1->id = "one";
  s2->id = "two";
  GTrail* t = add("smoke")->addComponent<GTrail>();
  t->surfaceId = "two";
  assemble();
  EXPECT_EQ(t->surfaceId_int, 1);
  EXPECT_EQ(a->surfacetrails_count, 1);
  EXPECT_NE(t->lineStrip.get(), nullptr);
}

// The first marker lies at z = 1 and the second at the origin, so a result of 0 can only come from
// the second.
TEST_F(FlightAssembly, LaterCentreMarkerWins) {
  add("first_center_", {0, 0, 1});
  add("c")->addComponent<GCenter>();
  assemble();
  EXPECT_NEAR(a->center.z, 0, 1e-6);
  EXPECT_TRUE(capture.containsExactly("c has GCenter"));
}

TEST(FlightLookup, FindGAircraftWalksUpAtMostMaxdeep) {
  engine::Engine engine;
  engine::GameObject* root = engine::GameObject::create("plane");
  GAircraft* a = root->addComponent<GAircraft>();
  engine::GameObject* c1 = FlightTemplates::node(*root, "c1", Vector3{0});
  engine::GameObject* c2 = FlightTemplates::node(*c1, "c2", Vector3{0});
  // The root is two parents above c2, so a limit of 2 reaches it and 1 stops at c1. With a limit
  // of 0 only the object itself is looked at. No step is run, so the lookup does not depend on
  // assembly.
  EXPECT_EQ(GAircraft::findGAircraft(c2, 2), a);
  EXPECT_EQ(GAircraft::findGAircraft(c2, 1), nullptr);
  EXPECT_EQ(GAircraft::findGAircraft(root, 0), a);
  EXPECT_EQ(GAircraft::findGAircraft(nullptr, 5), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The node names hold no tokens, so the derived components can only be found through their base
// types, and they must be counted in the base types' tables.
TEST(FlightVariants, RecognisedWhereverTheirBaseIs) {
  engine::Engine engine;
  engine::GameObject* root = engine::GameObject::create("manager");
  root->addComponent<engine::Rigidbody>()->setUseGravity(false);
  root->addComponent<engine::BoxCollider>();
  GSurfaceManager* m = root->addComponent<GSurfaceManager>();
  m->globalDebugNodes = false;
  FlightTemplates::node(*root, "p", Vector3{0})->addComponent<GSurfacePivot>();
  FlightTemplates::node(*root, "d", Vector3{0})->addComponent<GSurfaceDrive>();
  FlightTemplates::node(*root, "t", Vector3{0})->addComponent<GSurfaceTrail>();
  FlightTemplates::node(*root, "c", {0, 0, 2})->addComponent<GSurfaceCenter>();
  engine.step(0.02f);
  EXPECT_EQ(GAircraft::singleton->get(), m);
  EXPECT_EQ(m->surfacepivots_count, 1);
  EXPECT_EQ(m->surfacedrives_count, 1);
  EXPECT_EQ(m->surfacetrails_count, 1);
  EXPECT_NEAR(m->center.z, 2, 1e-5);
  EXPECT_EQ(GAircraft::findGAircraft(&root->child(0), 1), m);
  const engine::TypeInfo* zone = engine::TypeRegistry::instance().find("GSurfaceWindZone");
  ASSERT_NE(zone, nullptr);
  ASSERT_NE(zone->base, nullptr);
  EXPECT_EQ(zone->base->name, "GWindBasic");
  // This zone is attached to no game object, so the force comes from its default values alone.
  GSurfaceWindZone wind;
  EXPECT_FLOAT_EQ(wind.calcWindForce(), 2);
}

}  // namespace
}  // namespace game
