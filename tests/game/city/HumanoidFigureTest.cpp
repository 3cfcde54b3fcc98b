// The humanoid figure: parts where a person has them, palettes, legs that swing with speed (its
// own or the Animator's), arms up when aiming, a recoil, a flinch and a fall that stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorService.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "game/city/HumanoidFigure.h"

namespace {

using city::FigurePalette;
using city::HumanoidFigure;
using engine::Vector3;

// Drives the humanoid figure frame by frame and judges it by where its named parts end up, in
// world space, and by its swing and arm angles. The usual course is to make a figure, set its
// speed or call an action, step the engine, and read a part's position. An action needs at least
// one step before the pose is read, and half a second or more where the pose has to settle. A
// second suite loads the template files and checks that each gives a figure in its own palette.
constexpr float kFrame = 1.0f / 60.0f;

class Figure : public ::testing::Test {
 protected:
  Figure() { engine.addService<engine::AnimatorService>(); }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }
  // The palette is set in the callback, so the figure is dressed in it from the start. Parts can
  // be read as soon as this returns, without a step.
  HumanoidFigure* make(FigurePalette palette = FigurePalette::Blue) {
    engine::GameObject* g = engine::GameObject::create("Person");
    return g->addComponent<HumanoidFigure>([&](HumanoidFigure& f) { f.palette = palette; });
  }
  Vector3 at(HumanoidFigure& f, const char* part) { return f.part(part)->position(); }
  void run(float seconds) {
    // Adding 0.5 rounds to the nearest frame. Half a second is 30 frames, and a quotient of 29.99
    // would otherwise be cut to 29.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) engine.step(kFrame);
  }
  engine::Engine engine;
};

TEST_F(Figure, PartsStandWhereAPersonHasThem) {
  HumanoidFigure* f = make();
  for (const char* name : {"Head_k", "Chest_s", "LeftShoulder", "RightShoulder", "LeftHip",
                           "RightHip", "Arm_s", "Leg_t", "Shoe_f"})
    EXPECT_NE(f->part(name), nullptr) << name;
  const float head = at(*f, "Head_k").y, chest = at(*f, "Chest_s").y, hips = at(*f, "LeftHip").y;
  EXPECT_GT(head, chest);
  EXPECT_GT(chest, hips);
  EXPECT_GT(hips, at(*f, "Shoe_f").y);
  EXPECT_NEAR(at(*f, "Shoe_f").y, 0, 0.1f);
  // The expected height comes to about 1.61, so anything from 1.46 to 1.76 passes.
  EXPECT_NEAR(head, 1.8f * 1.7f / 1.9f, 0.15f);
  // The figure faces positive z, which puts its left side at negative x.
  EXPECT_LT(at(*f, "LeftShoulder").x, 0);
  EXPECT_GT(at(*f, "RightShoulder").x, 0);
}

TEST_F(Figure, PalettesDressTheFigureAndEnemiesStandOut) {
  std::set<std::tuple<float, float, float>> shirts;
  for (FigurePalette p : {FigurePalette::Blue, FigurePalette::Green, FigurePalette::Orange}) {
    const auto c = HumanoidFigure::colorsOf(p).shirt;
    shirts.insert({c.r, c.g, c.b});
  }
  EXPECT_EQ(shirts.size(), 3u);
  const auto enemy = HumanoidFigure::colorsOf(FigurePalette::Enemy).shirt;
  EXPECT_FALSE(shirts.contains({enemy.r, enemy.g, enemy.b}));

  HumanoidFigure* f = make(FigurePalette::Green);
  // Reads the colour from the renderer at each call, so the same lambda serves before and after
  // the change of palette.
  const auto chest = [&] { return f->part("Chest_s")->gameObject().getComponent<engine::MeshRenderer>()->material.color; };
  EXPECT_EQ(chest(), HumanoidFigure::colorsOf(FigurePalette::Green).shirt);
  // The palette is given as a number here, and 3 must mean the enemy's. Reordering the palettes
  // would break callers that pass numbers.
  f->SetPalette(3);
  engine.step(kFrame);
  EXPECT_EQ(chest(), enemy);
}

TEST_F(Figure, LegsSwingWithSpeedAndRestWhenStill) {
  HumanoidFigure* f = make();
  run(0.5f);
  EXPECT_EQ(f->leftLegSwing(), 0);
  f->speed = 5;
  // The start values lie far outside the possible range, so the first frame replaces both shoe
  // limits.
  float widest = 0, forwardShoe = -1e9f, backShoe = 1e9f;
  // 90 frames are 1.5 seconds, in which the leg must reach both ends of its swing. The angle is
  // taken without its sign, so either end can set the widest.
  for (int i = 0; i < 90; ++i) {
    engine.step(kFrame);
    widest = std::max(widest, std::abs(f->leftLegSwing()));
    const float z = at(*f, "Shoe_f").z;  // the left shoe comes first
    forwardShoe = std::max(forwardShoe, z);
    backShoe = std::min(backShoe, z);
  }
  EXPECT_GT(widest, 25);
  EXPECT_GT(forwardShoe, 0.2f);
  EXPECT_LT(backShoe, -0.2f);
  // A walk swings less than a run.
  f->speed = 1.5f;
  // Measuring begins with the first frame at the new speed, so any swing left over from the run
  // would count against the walk.
  float walk = 0;
  for (int i = 0; i < 90; ++i) {
    engine.step(kFrame);
    walk = std::max(walk, std::abs(f->leftLegSwing()));
  }
  EXPECT_LT(walk, widest * 0.5f);
}

TEST_F(Figure, AForwardSwingMovesTheFootForward) {
  HumanoidFigure* f = make();
  f->speed = 6;
  // Stops at the first frame with the left leg well forward, whatever the phase at the start. The
  // limit of 200 frames keeps a leg that never swings from hanging the test, and the assertion
  // after it then reports the failure.
  for (int i = 0; i < 200 && f->leftLegSwing() < 20; ++i) engine.step(kFrame);
  ASSERT_GT(f->leftLegSwing(), 20);
  EXPECT_GT(at(*f, "Shoe_f").z, at(*f, "LeftHip").z + 0.15f);
}

TEST_F(Figure, TheAnimatorSpeedAndAimDriveIt) {
  HumanoidFigure* f = make();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->parameters = {{"Speed", engine::AnimatorParameterType::Float},
                            {"Aim", engine::AnimatorParameterType::Bool}};
  // One layer with a single state is enough, since the controller is here only to carry the two
  // parameters.
  controller->layers.push_back({"Base Layer", 1, 0, {{"Idle"}}, {}});
  // The Animator arrives after the figure has been built, so the figure has to notice it later and
  // not just at its own start.
  auto* animator = f->gameObject().addComponent<engine::Animator>(
      [&](engine::Animator& a) { a.controller = controller; });
  f->speed = 0;  // the Animator's value wins
  animator->setFloat("Speed", 6);
  float widest = 0;
  for (int i = 0; i < 60; ++i) {
    engine.step(kFrame);
    widest = std::max(widest, std::abs(f->leftLegSwing()));
  }
  EXPECT_GT(widest, 25);
  animator->setFloat("Speed", 0);
  animator->setBool("Aim", true);
  run(0.5f);
  // The arm must have come to rest at 88 degrees within the half second, as the tolerance leaves
  // no room for one still moving.
  EXPECT_NEAR(f->rightArmPitch(), 88, 1e-3f);
}

TEST_F(Figure, AimingPointsTheRightArmForward) {
  HumanoidFigure* f = make();
  f->SetAiming(true);
  run(0.5f);
  engine::Transform* shoulder = f->part("RightShoulder");
  // The hand is found by its place among the shoulder's children, so changing the order in which
  // the arm is built breaks this test and the next.
  const Vector3 hand = shoulder->gameObject().child(1).transform().position();  // Hand_k
  EXPECT_GT(hand.z - shoulder->position().z, 0.5f);
  EXPECT_NEAR(hand.y, shoulder->position().y, 0.15f);
}

TEST_F(Figure, ShootKicksTheArmAndHitRocksTheBodyThenBothSettle) {
  HumanoidFigure* f = make();
  f->SetAiming(true);
  run(0.5f);
  const auto hand = [&] { return f->part("RightShoulder")->gameObject().child(1).transform().position(); };
  // Taken once the arm has stopped rising. Measured earlier, the rise from aiming would be
  // mistaken for the kick.
  const Vector3 steady = hand();
  f->Shoot();
  engine.step(kFrame);
  EXPECT_GT(hand().y, steady.y + 0.05f);  // the muzzle climbs
  run(0.5f);
  EXPECT_NEAR(hand().y, steady.y, 1e-3f);

  // The recoil has settled by now, so the head's movement comes from the hit alone.
  const float headZ = at(*f, "Head_k").z;
  f->Hit();
  engine.step(kFrame);
  EXPECT_LT(at(*f, "Head_k").z, headZ - 0.1f);  // thrown back
  run(0.5f);
  EXPECT_NEAR(at(*f, "Head_k").z, headZ, 1e-3f);
}

TEST_F(Figure, DeathLaysItDownForGood) {
  HumanoidFigure* f = make();
  engine.step(kFrame);
  f->Die();
  run(1.0f);
  EXPECT_TRUE(f->isDead());
  // 1 is the end of the fall, and it must be reached within the second that was run.
  EXPECT_FLOAT_EQ(f->fallen(), 1);
  EXPECT_LT(at(*f, "Head_k").y, 0.5f);
  EXPECT_LT(at(*f, "Head_k").z, -1.0f);  // on its back
  // Everything that moves a living figure is tried on the fallen one. None of it may lift the head
  // or swing the legs.
  f->Hit();
  f->Shoot();
  f->speed = 6;
  run(0.5f);
  EXPECT_LT(at(*f, "Head_k").y, 0.5f);
  EXPECT_EQ(f->leftLegSwing(), 0);
}

TEST_F(Figure, ACopyOfABuiltFigureKeepsOneSetOfParts) {
  HumanoidFigure* f = make(FigurePalette::Orange);
  // The copy brings along the parts the original had already built, so its own figure component
  // must take those over. Building again would leave two children named "Figure".
  engine::GameObject* copy = engine.instantiate(f->gameObject());
  size_t figures = 0;
  for (size_t i = 0; i < copy->childCount(); ++i) figures += copy->child(i).name() == "Figure";
  EXPECT_EQ(figures, 1u);
  EXPECT_NE(copy->getComponent<HumanoidFigure>()->part("Head_k"), nullptr);
}

TEST_F(Figure, ItsOperationsCanBeCalledByName) {
  HumanoidFigure* f = make();
  // A true result means the name was found. The check after it shows that the call took effect,
  // with no step in between.
  EXPECT_TRUE(f->callMethod("Die"));
  EXPECT_TRUE(f->isDead());
}

}  // namespace

namespace {

// A template file and the palette that a figure made from it must have.
struct TemplateCase {
  const char* file;
  city::FigurePalette palette;
};

class FigureTemplate : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(FigureTemplate, BuildsAPersonInItsColours) {
  // This suite has no engine in its fixture, so each case sets up its own, with the template
  // library needed for loading.
  engine::Engine engine;
  engine.addService<engine::TemplateLibrary>();
  engine.addService<engine::AnimatorService>();
  // Without the variable the path starts at the working directory, so the test must then be run
  // from the source root.
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  std::string error;
  engine::GameObject* t = engine.service<engine::TemplateLibrary>().load(
      std::string(root ? root : ".") + "/content/templates/" + GetParam().file, &error);
  ASSERT_NE(t, nullptr) << error;
  // The figure is placed away from the origin with no rotation. The shoe's z near 4 at the end
  // shows that the parts were placed with it and not left at the origin.
  engine::GameObject* g = engine.instantiate(*t, Vector3(3, 0, 4), engine::Quaternion(1, 0, 0, 0));
  auto* f = g->getComponent<HumanoidFigure>();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->palette, GetParam().palette);
  ASSERT_NE(f->part("Chest_s"), nullptr);
  EXPECT_EQ(f->part("Chest_s")->gameObject().getComponent<engine::MeshRenderer>()->material.color,
            HumanoidFigure::colorsOf(GetParam().palette).shirt);
  EXPECT_NEAR(f->part("Shoe_f")->position().z, 4, 0.2f);
}

// Cases are numbered by their order here, so a new one in the middle changes the test names of
// those after it.
INSTANTIATE_TEST_SUITE_P(Files, FigureTemplate,
                         ::testing::Values(TemplateCase{"humanoid_blue.json", FigurePalette::Blue},
                                           TemplateCase{"humanoid_green.json", FigurePalette::Green},
                                           TemplateCase{"humanoid_orange.json", FigurePalette::Orange},
                                           TemplateCase{"humanoid_enemy.json", FigurePalette::Enemy}));

}  // namespace
