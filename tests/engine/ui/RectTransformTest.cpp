/*
 * Checks where anchors, pivot, position and size place a UI element, first directly on a canvas,
 * then through nested parents, scale, rotation and screen size. Elements come from makeElement()
 * or makeBox() and are read back in three spaces: rect() is local to the pivot, canvasRect() is in
 * canvas units and screenRect() in pixels. Canvas y grows upward from the bottom left corner.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/ui/UiScene.h"

using engine::Rect;
using engine::Vector2;
using skyway_test::makeCanvas;
using skyway_test::makeElement;

namespace {

struct LayoutCase {
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Rect expected;  // canvas units, origin bottom left of a 1280 x 720 canvas
};

class AnchorLayout : public ::testing::TestWithParam<LayoutCase> {
 protected:
  engine::Engine engine;
};

// A side measures the anchor span times the canvas side plus `size`, and the pivot sits at its
// share of the span plus `position`. For anchors 0 to 1 with size -20, the width is 1280 - 20 =
// 1260 and x is 640 - 630 = 10.
TEST_P(AnchorLayout, GivesTheExpectedCanvasRect) {
  const LayoutCase& c = GetParam();
  auto* canvas = makeCanvas();
  auto* rt = makeElement("e", *canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
  const Rect r = rt->canvasRect();
  EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
  EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
  EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
  EXPECT_NEAR(rt->rect().x, -c.pivot.x * c.expected.width, 1e-3f);  // local rect is pivot based
}

// In the corner row both anchors and the pivot are at the top right, so x = 1280 - 10 - 200 = 1070
// and y = 720 - 10 - 100 = 610.
INSTANTIATE_TEST_SUITE_P(
    Table, AnchorLayout,
    ::testing::Values(
        LayoutCase{
            {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        LayoutCase{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1260, 700}},
        LayoutCase{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        LayoutCase{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1070, 610, 200, 100}},
        LayoutCase{{0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {5, 0}, {0, 0}, {5, 0, 640, 720}},
        LayoutCase{{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 80}, {0, 630, 1280, 80}},
        LayoutCase{{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {40, 40}, {640, 320, 40, 40}}));

TEST(RectTransformNesting, ChildLaysOutInsideItsParent) {
  engine::Engine engine;
  auto* canvas = makeCanvas();
  auto* panel = makeElement("panel", *canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200});
  // Stretches along the panel's right side: the height is 200 - 20 = 180, centred on y = 200, so
  // the bottom is 110. The right edge is 500 - 10 = 490, giving x from 440 to 490.
  auto* child = makeElement("child", *panel, {1, 0}, {1, 1}, {1, 0.5f}, {-10, 0}, {50, -20});
  const Rect r = child->canvasRect();
  EXPECT_NEAR(r.x, 100 + 400 - 10 - 50, 1e-3f);
  EXPECT_NEAR(r.y, 110, 1e-3f);
  EXPECT_NEAR(r.height, 180, 1e-3f);
  EXPECT_TRUE(child->containsScreenPoint({445, 150}));
  EXPECT_FALSE(child->containsScreenPoint({435, 150}));
  EXPECT_EQ(child->rootCanvas(), canvas);
}

TEST(RectTransformNesting, ScaleAndRotationActAroundThePivot) {
  engine::Engine engine;
  auto* canvas = makeCanvas();
  auto* box = makeElement("box", *canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {200, 200}, {100, 20});
  // The pivot stays at x = 200, so the box grows both ways and its left edge moves from 150 to
  // 100.
  box->transform().setLocalScale({2, 1, 1});
  Rect r = box->screenRect();
  EXPECT_NEAR(r.x, 100, 1e-3f);
  EXPECT_NEAR(r.width, 200, 1e-3f);
  box->transform().setLocalScale({1, 1, 1});
  box->transform().setLocalEulerAngles({0, 0, 90});
  r = box->screenRect();
  EXPECT_NEAR(r.width, 20, 1e-3f);
  EXPECT_NEAR(r.height, 100, 1e-3f);
  // Turned upright, the box covers x 190 to 210 and y 150 to 250; lying flat it would contain the
  // second point and not the first.
  EXPECT_TRUE(box->containsScreenPoint({200, 245}));
  EXPECT_FALSE(box->containsScreenPoint({245, 200}));
}

// `match` 0 takes the width's ratio to the 1280 x 720 reference, 1 the height's, and values
// between blend by powers: 2560 x 720 at 0.5 gives 2^0.5 x 1^0.5 = 1.4142.
struct ScaleCase {
  int width, height;
  float match;
  float factor;
};

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheScreenAgainstTheReference) {
  engine::Engine engine;
  engine.service<engine::InputSystem>().setScreenSize(GetParam().width, GetParam().height);
  auto* canvas = makeCanvas();
  canvas->matchWidthOrHeight = GetParam().match;
  EXPECT_NEAR(canvas->scaleFactor(), GetParam().factor, 1e-4f);
  auto* box = skyway_test::makeBox("b", *canvas, {0, 0}, {100, 100});
  const Rect s = box->screenRect();
  EXPECT_NEAR(s.width, 100 * GetParam().factor, 1e-2f);
  EXPECT_NEAR(s.center().x, GetParam().width / 2.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScale,
                         ::testing::Values(ScaleCase{1280, 720, 0, 1},
                                           ScaleCase{1920, 1080, 0, 1.5f},
                                           ScaleCase{2560, 720, 0, 2}, ScaleCase{2560, 720, 1, 1},
                                           ScaleCase{2560, 720, 0.5f, 1.41421356f}));

}  // namespace

// Deeper than any menu: each level sits (1, 2) canvas units in from its parent's corner, and a
// scale of 2 at level 35 doubles every offset and size below it.
TEST(RectTransformNesting, DeepChainsComposeEveryLevel) {
  engine::Engine engine;
  auto* canvas = makeCanvas();
  // A constant pixel size keeps the screen size out of the result.
  canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  engine::Component* parent = canvas;
  engine::RectTransform* deepest = nullptr;
  for (int level = 1; level <= 40; ++level) {
    deepest = makeElement("level" + std::to_string(level), *parent, {0, 0}, {0, 0}, {0, 0}, {1, 2},
                          {100, 50}, false);
    // The scale acts about the pivot, here the corner, so level 35 itself stays at (35, 70); the
    // five levels under it add (2, 4) each instead of (1, 2).
    if (level == 35) deepest->transform().setLocalScale({2, 2, 1});
    parent = deepest;
  }
  const Rect r = deepest->canvasRect();
  EXPECT_NEAR(r.x, 35 + 5 * 2, 1e-3f);
  EXPECT_NEAR(r.y, 70 + 5 * 4, 1e-3f);
  EXPECT_NEAR(r.width, 200, 1e-3f);
  EXPECT_NEAR(r.height, 100, 1e-3f);
  // The local rect ignores scale, so its width stays 100 while the canvas rect shows 200.
  const Rect local = deepest->rect();
  EXPECT_NEAR(local.width, 100, 1e-3f);
  EXPECT_NEAR(local.x, 0, 1e-3f);
  EXPECT_EQ(deepest->rootCanvas(), canvas);
}
