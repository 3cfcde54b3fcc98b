/*
 * Covers toggles, sliders, scrolling, fades, image fills and immediate-mode drawing in small
 * scenes. Widget state changes through pointer events, touches fed to InputSystem or direct
 * setters, and listeners record the notifications so that silent changes can be told from
 * announced ones. Time-based behaviour advances through engine.step() and engine.run() with a
 * fixed frame time, which makes distances and fades predictable. Fill shapes are checked as
 * polygons, with area() and contains() as the measuring tools.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiScene.h"

using engine::Vector2;
using skyway_test::makeBox;
using skyway_test::makeCanvas;
using skyway_test::makeElement;

namespace {

class Widgets : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::EventSystem& events = engine.service<engine::EventSystem>();
  const Vector2 centre{640, 360};
};

// The toggle starts on, so the first set is silent. The two recorded values come from the set to
// false and from the click, which flips the silently restored true.
TEST_F(Widgets, ToggleFiresOnlyOnChange) {
  auto* canvas = makeCanvas();
  auto* t = makeBox("t", *canvas, {0, 0}, {50, 50})->gameObject().addComponent<engine::Toggle>();
  std::vector<bool> seen;
  t->onValueChanged.addListener([&](bool v) { seen.push_back(v); });
  t->setIsOn(true);  // already on
  t->setIsOn(false);
  t->setIsOnWithoutNotify(true);
  events.click(centre);
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));
  EXPECT_FALSE(t->isOn());
}

TEST_F(Widgets, ToggleGroupKeepsExactlyOneOn) {
  auto* canvas = makeCanvas();
  auto* group = canvas->gameObject().addComponent<engine::ToggleGroup>();
  std::vector<engine::Toggle*> ts;
  std::vector<std::vector<bool>> seen(3);
  const char* names[] = {"t0", "t1", "t2"};
  for (int i = 0; i < 3; ++i) {
    auto* t = makeBox(names[i], *canvas, {-100.0f + 100.0f * i, 0}, {50, 50})
                  ->gameObject()
                  .addComponent<engine::Toggle>();
    // Off before joining, so the group begins with none on and its start has something to correct.
    t->setIsOnWithoutNotify(false);
    t->setGroup(group);
    t->onValueChanged.addListener(
        [&seen, i](bool v) { seen[static_cast<size_t>(i)].push_back(v); });
    ts.push_back(t);
  }
  engine.step(0.02f);  // the group's start turns the first on
  EXPECT_TRUE(ts[0]->isOn());
  // x = 740 is the third toggle. Turning it on makes the group turn the first off, and both
  // notify.
  events.click(centre + Vector2{100, 0});
  EXPECT_FALSE(ts[0]->isOn());
  EXPECT_TRUE(ts[2]->isOn());
  EXPECT_EQ(seen[0], (std::vector<bool>{true, false}));
  EXPECT_EQ(seen[2], std::vector<bool>{true});
  events.click(centre + Vector2{100, 0});  // the last one on cannot be switched off
  EXPECT_TRUE(ts[2]->isOn());
  group->allowSwitchOff = true;
  ts[2]->setIsOn(false);
  EXPECT_FALSE(group->anyTogglesOn());
}

TEST_F(Widgets, SliderFollowsPressAndDrag) {
  auto* canvas = makeCanvas();
  auto* rt = makeBox("slider", *canvas, {0, 0}, {200, 20});
  auto* s = rt->gameObject().addComponent<engine::Slider>();
  auto* fill = makeElement("fill", *rt, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  s->fillRect.reset(fill);
  std::vector<float> seen;
  s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  // The slider spans x 540 to 740: 590 gives 50 / 200 = 0.25, and 592 gives 0.26. A pointer far
  // past the end is held at 1.
  events.pointerDown(centre + Vector2{-50, 0});
  EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
  events.pointerMove(centre + Vector2{-48, 0});  // no threshold for sliders
  EXPECT_NEAR(s->value(), 0.26f, 1e-4f);
  events.pointerMove(centre + Vector2{300, 0});
  EXPECT_EQ(s->value(), 1.0f);
  events.pointerUp(centre + Vector2{300, 0});
  // One for the press and one for each move; releasing at the last position adds none.
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(fill->canvasRect().width, 200, 1e-3f);

  s->maxValue = 10;
  s->wholeNumbers = true;
  events.click(centre + Vector2{-33, 0});  // 0.335 of the way: 3.35 rounds to 3
  EXPECT_EQ(s->value(), 3.0f);
  // The fill follows the rounded value, 3 of 10 over 200 units = 60, not the pointer's 67.
  EXPECT_NEAR(fill->canvasRect().width, 60, 1e-3f);
}

class Scrolling : public Widgets {
 protected:
  void SetUp() override {
    auto* canvas = makeCanvas();
    view = makeBox("view", *canvas, {0, 0}, {300, 300});
    scroll = view->gameObject().addComponent<engine::ScrollRect>();
    // Hung from the view's top edge and stretched to its width. 1000 units in a 300 view leave 700
    // to scroll, with y = 0 at the top and 700 at the end.
    content = makeElement("content", *view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
    scroll->content.reset(content);
    scroll->horizontal = false;
  }
  // A finger drag through the input system, `pixels` per frame.
  void fingerDrag(float pixelsPerFrame, int frames) {
    Vector2 p = centre;
    // The press gets a frame of its own before the first move, and the release another after the
    // last one, in which inertia already runs.
    in.touchBegin(0, p);
    engine.step(dt);
    for (int i = 0; i < frames; ++i) {
      p.y += pixelsPerFrame;
      in.touchMove(0, p);
      engine.step(dt);
    }
    in.touchEnd(0);
    engine.step(dt);
  }
  const float dt = 0.02f;
  engine::InputSystem& in = engine.service<engine::InputSystem>();
  engine::RectTransform* view = nullptr;
  engine::RectTransform* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
};

TEST_F(Scrolling, InertiaCarriesOnAndDecays) {
  fingerDrag(20, 10);  // 1000 units per second
  // 200 dragged, plus one frame of inertia in the frame of the release.
  const float released = content->anchoredPosition.y;
  EXPECT_GT(released, 200.0f);
  EXPECT_LT(released, 220.0f);
  const float v0 = scroll->velocity().y;
  EXPECT_GT(v0, 500.0f);
  engine.run(5, dt);
  EXPECT_GT(content->anchoredPosition.y, released + 50);
  EXPECT_LT(scroll->velocity().y, v0);
  // The speed keeps 0.135 of itself per second: after 5 frames of 0.02 s the factor is 0.135^0.1,
  // about 0.82.
  EXPECT_NEAR(scroll->velocity().y, v0 * std::pow(0.135f, 5 * dt), v0 * 0.01f);
  engine.run(400, dt);
  // Elastic: it never rests past the end (content bottom at the view bottom: y = 700).
  EXPECT_EQ(scroll->velocity().y, 0.0f);
  EXPECT_LE(content->anchoredPosition.y, 700.0f + 1e-3f);
  // The normalized position runs from 1 at the top to 0 at the end, so y = 350 would read 0.5.
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - content->anchoredPosition.y / 700.0f,
              1e-3f);
}

TEST_F(Scrolling, InertiaIgnoresTimeScaleAndStopsWithoutIt) {
  engine::Time::setTimeScale(0);
  fingerDrag(5, 10);
  const float released = content->anchoredPosition.y;
  engine.run(3, dt);
  EXPECT_GT(content->anchoredPosition.y, released);  // unscaled time still moves menus
  // Without inertia the remaining velocity no longer moves the content, so the position must match
  // exactly.
  scroll->inertia = false;
  const float now = content->anchoredPosition.y;
  engine.run(3, dt);
  EXPECT_EQ(content->anchoredPosition.y, now);
}

TEST_F(Scrolling, ElasticSpringsBackAndClampedNeverLeaves) {
  fingerDrag(-20, 10);  // pulled down past the top
  EXPECT_LT(content->anchoredPosition.y, 0.0f);
  EXPECT_GT(content->anchoredPosition.y, -200.0f);  // rubber band: less than the finger
  engine.run(50, dt);
  EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 0.5f);

  scroll->movementType = engine::MovementType::Clamped;
  fingerDrag(-20, 10);
  EXPECT_NEAR(content->anchoredPosition.y, 0.0f, 1e-3f);
  // {0, 0} is the end of the content, the far limit of 700.
  scroll->setNormalizedPosition({0, 0});
  EXPECT_NEAR(content->anchoredPosition.y, 700, 1e-3f);
}

TEST_F(Widgets, CrossFadeFollowsTheChosenClock) {
  auto* canvas = makeCanvas();
  auto* scaled = makeBox("a", *canvas, {0, 0}, {10, 10})->getComponent<engine::Image>();
  auto* unscaled = makeBox("b", *canvas, {0, 0}, {10, 10})->getComponent<engine::Image>();
  engine.step(0.1f);
  engine::Time::setTimeScale(0);
  // The last argument chooses unscaled time. At time scale 0, five frames take the unscaled fade
  // to 0.5 and leave the other at 1.
  scaled->crossFadeAlpha(0, 1, false);
  unscaled->crossFadeAlpha(0, 1, true);
  engine.run(5, 0.1f);
  EXPECT_EQ(scaled->drawAlpha(), 1.0f);
  EXPECT_NEAR(unscaled->drawAlpha(), 0.5f, 1e-4f);
  engine.run(5, 0.1f);
  EXPECT_NEAR(unscaled->drawAlpha(), 0.0f, 1e-6f);
  EXPECT_FALSE(unscaled->isFading());
  engine::Time::setTimeScale(0.5f);
  // Ten frames of 0.1 s at half speed make 0.5 s of scaled time, so the fade that had stood still
  // is now halfway.
  engine.run(10, 0.1f);
  EXPECT_NEAR(scaled->drawAlpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(scaled->effectiveColor().a, 0.5f, 1e-4f);
  scaled->crossFadeAlpha(1, 0, true);  // no duration: at once
  EXPECT_EQ(scaled->drawAlpha(), 1.0f);
}

// Shoelace sum, positive when the points run counter-clockwise, so a reversed polygon fails the
// comparison too. The unit square gives (0 + 1 + 1 + 0) / 2 = 1, and an empty list gives 0.
float area(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % p.size()];
    a += u.x * v.y - v.x * u.y;
  }
  return a * 0.5f;
}

// `origin` is read per method: for Horizontal 0 is the left and 1 the right, for Radial360 0 is
// the bottom and 2 the top. The points are in the unit square.
struct FillCase {
  engine::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vector2 inside, outside;
};

class ImageFill : public ::testing::TestWithParam<FillCase> {};

// A point counts as inside when it lies to the left of, or on, the line through each edge, which
// needs counter-clockwise order. At three quarters the outline bends inward at the centre, so that
// row's inside point has to satisfy the lines of both inner edges: (0.5, 0.9) is above one and
// exactly on the other.
bool contains(const std::vector<Vector2>& poly, Vector2 p) {
  for (size_t i = 0; i < poly.size(); ++i) {
    const Vector2 a = poly[i], b = poly[(i + 1) % poly.size()];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
  }
  return true;
}

TEST_P(ImageFill, CoversTheFilledShare) {
  const FillCase& c = GetParam();
  engine::Engine e;
  auto* img = engine::GameObject::create("i")->addComponent<engine::Image>();
  img->type = engine::ImageType::Filled;
  img->fillMethod = c.method;
  img->fillOrigin = c.origin;
  img->fillClockwise = c.clockwise;
  img->setFillAmount(c.amount);
  const auto poly = img->fillPolygon();
  EXPECT_NEAR(area(poly), c.amount, 1e-4f);  // counter-clockwise and the right size
  EXPECT_TRUE(contains(poly, c.inside));
  EXPECT_FALSE(contains(poly, c.outside));
}

using engine::FillMethod;
// Radial180 sweeps from the left about the bottom middle, so half of it is the left half of the
// square. Radial90 turns about the bottom left corner, and its clockwise half is the triangle
// above the diagonal.
INSTANTIATE_TEST_SUITE_P(
    Table, ImageFill,
    ::testing::Values(FillCase{FillMethod::Horizontal, 0, true, 0.25f, {0.1f, 0.5f}, {0.3f, 0.5f}},
                      FillCase{FillMethod::Horizontal, 1, true, 0.25f, {0.9f, 0.5f}, {0.7f, 0.5f}},
                      FillCase{FillMethod::Vertical, 1, true, 0.5f, {0.5f, 0.9f}, {0.5f, 0.1f}},
                      // Clockwise from the bottom: the left half fills first.
                      FillCase{FillMethod::Radial360, 0, true, 0.5f, {0.2f, 0.5f}, {0.8f, 0.5f}},
                      FillCase{FillMethod::Radial360, 0, false, 0.5f, {0.8f, 0.5f}, {0.2f, 0.5f}},
                      FillCase{FillMethod::Radial360, 2, true, 0.25f, {0.9f, 0.9f}, {0.1f, 0.9f}},
                      FillCase{FillMethod::Radial360, 0, true, 0.75f, {0.5f, 0.9f}, {0.9f, 0.1f}},
                      FillCase{FillMethod::Radial180, 0, true, 0.5f, {0.1f, 0.9f}, {0.9f, 0.9f}},
                      FillCase{FillMethod::Radial90, 0, true, 0.5f, {0.1f, 0.9f}, {0.9f, 0.1f}},
                      FillCase{FillMethod::Radial90, 0, false, 0.5f, {0.9f, 0.1f}, {0.1f, 0.9f}}));

TEST(ImageFillEdges, EmptyAndFull) {
  engine::Engine e;
  auto* img = engine::GameObject::create("i")->addComponent<engine::Image>();
  EXPECT_EQ(img->fillPolygon().size(), 4u);  // Simple: whole
  img->type = engine::ImageType::Filled;
  // Amounts outside 0 to 1 are held at the ends: -1 acts as 0 and gives no polygon, 2 acts as 1.
  img->setFillAmount(-1);
  EXPECT_TRUE(img->fillPolygon().empty());
  img->setFillAmount(2);
  EXPECT_NEAR(area(img->fillPolygon()), 1.0f, 1e-5f);
}

class RotatedIcon : public engine::Component {
 public:
  void onGUI() override {
    // Depth and rotation are state that applies to the draws after them, so they come before
    // drawTexture.
    engine::GUI::setDepth(3);
    engine::GUI::rotateAroundPivot(90, {150, 150});
    engine::GUI::drawTexture(engine::Rect(100, 100, 100, 50), "texture:icon");
  }
};

TEST(GuiDrawListTest, OnGuiFillsTheListWithTransformedRects) {
  engine::Engine e;
  auto& list = e.service<engine::GuiDrawList>();  // the renderer creates it at start
  engine::GameObject::create("a")->addComponent<RotatedIcon>();
  auto* later = engine::GameObject::create("b")->addComponent<RotatedIcon>();
  e.step(0.02f);
  ASSERT_EQ(list.items().size(), 2u);
  const engine::GuiItem& item = list.items()[0];
  EXPECT_EQ(item.texture, "texture:icon");
  EXPECT_EQ(item.depth, 3);
  // Top left (100, 100) turns clockwise on screen about (150, 150) to (200, 100).
  EXPECT_NEAR(item.corners[0].x, 200, 1e-3f);
  EXPECT_NEAR(item.corners[0].y, 100, 1e-3f);
  later->setEnabled(false);
  e.step(0.02f);
  EXPECT_EQ(list.items().size(), 1u);  // rebuilt every frame
}

}  // namespace
