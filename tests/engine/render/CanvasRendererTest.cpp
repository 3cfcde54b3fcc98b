/*
 * Checks how scene canvases become a flat, ordered list of draw items whose vertices are in screen
 * pixels with y growing upwards. The fixture supplies an engine, a 1280 by 720 screen and one
 * canvas; the tests add elements to it, step the engine once, then call CanvasRenderer::collect
 * and measure the triangles it returns. A position in the list is also the drawing order, so the
 * index of an item is part of what is tested. Immediate-mode drawing goes in after the step,
 * because its list would not survive one.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::CanvasPainter;
using engine::CanvasRenderer;

// Starts inside out, so the first vertex replaces all four limits. With no vertices it stays that
// way, x0 above x1, and a comparison with real pixel values fails instead of passing by accident.
struct Bounds {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
};

Bounds bounds(const CanvasPainter::Triangles& t) {
  Bounds b;
  for (const auto& v : t) {
    b.x0 = std::min(b.x0, v.position.x);
    b.x1 = std::max(b.x1, v.position.x);
    b.y0 = std::min(b.y0, v.position.y);
    b.y1 = std::max(b.y1, v.position.y);
  }
  return b;
}

// Gives each test its own engine and an otherwise empty canvas, so item counts can be exact.
class CanvasRendererTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::Canvas* canvas = nullptr;

  void SetUp() override {
    // The height matters beyond layout: the immediate-mode test subtracts its coordinates from 720
    // to turn them over.
    engine.service<engine::InputSystem>().setScreenSize(1280, 720);
    auto* g = engine::GameObject::create("Canvas");
    canvas = g->addComponent<engine::Canvas>();
    // Keeps one canvas unit equal to one pixel at the default factor, so expected values can be
    // read straight from the positions and sizes given to the elements.
    canvas->scaleMode = engine::CanvasScaleMode::ConstantPixelSize;
  }

  // An element anchored at the bottom-left corner of `parent`, placed by its bottom-left corner.
  engine::RectTransform* element(const char* name, engine::Transform& parent, engine::Vector2 pos,
                                 engine::Vector2 size) {
    auto* g = engine::GameObject::create(name);
    g->transform().setParent(&parent, false);
    auto* rt = g->addComponent<engine::RectTransform>();
    // With both anchors on the same point sizeDelta is the full size, and with the pivot at zero
    // anchoredPosition is the bottom-left corner. A position of {100, 50} with size {200, 100}
    // therefore spans x 100 to 300 and y 50 to 150.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }

  engine::Image* image(const char* name, engine::Vector2 pos, engine::Vector2 size,
                       engine::Color c) {
    auto* img =
        element(name, canvas->transform(), pos, size)->gameObject().addComponent<engine::Image>();
    img->color = c;
    return img;
  }
};

TEST_F(CanvasRendererTest, ImageCoversItsRectangleInScreenPixels) {
  image("panel", {100, 50}, {200, 100}, engine::Color{1, 0, 0, 1});
  engine.step(0.02f);
  auto items = CanvasRenderer::collect(engine);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].text);
  Bounds b = bounds(items[0].triangles);
  EXPECT_FLOAT_EQ(b.x0, 100);
  EXPECT_FLOAT_EQ(b.x1, 300);
  EXPECT_FLOAT_EQ(b.y0, 50);
  EXPECT_FLOAT_EQ(b.y1, 150);
  // The bounds alone would also match a shape with a hole or with overlapping triangles; the
  // summed area of 20000 rules those out.
  EXPECT_NEAR(CanvasPainter::area(items[0].triangles), 200 * 100, 1e-2f);
  EXPECT_EQ(items[0].triangles[0].color, (engine::Color{1, 0, 0, 1}));
}

// The factor multiplies the offset as well as the size: the left edge is 10 * 2 = 20, the right
// edge (10 + 50) * 2 = 120 and the top (10 + 20) * 2 = 60.
TEST_F(CanvasRendererTest, CanvasScaleAppliesToPositionsAndSizes) {
  canvas->constantScaleFactor = 2;
  image("panel", {10, 10}, {50, 20}, engine::Color{});
  engine.step(0.02f);
  Bounds b = bounds(CanvasRenderer::collect(engine).at(0).triangles);
  EXPECT_FLOAT_EQ(b.x0, 20);
  EXPECT_FLOAT_EQ(b.x1, 120);
  EXPECT_FLOAT_EQ(b.y1, 60);
}

TEST_F(CanvasRendererTest, FilledImageDrawsOnlyItsFill) {
  auto* bar = image("bar", {0, 0}, {400, 40}, engine::Color{});
  bar->type = engine::ImageType::Filled;
  bar->fillMethod = engine::FillMethod::Horizontal;
  // A quarter of 400 leaves a strip 100 wide and 40 high, so its area is 4000 and its right edge
  // lies at x 100.
  bar->fillAmount = 0.25f;
  auto* timer = image("timer", {500, 0}, {100, 100}, engine::Color{});
  timer->type = engine::ImageType::Filled;
  timer->fillMethod = engine::FillMethod::Radial360;
  // Half a turn about the centre covers half of the square, 5000 of its 10000 square pixels. The
  // area is compared rather than the bounds, since it doesn't depend on where the sweep starts.
  timer->fillAmount = 0.5f;
  auto* empty = image("empty", {0, 200}, {100, 100}, engine::Color{});
  empty->type = engine::ImageType::Filled;
  empty->fillAmount = 0;
  engine.step(0.02f);
  auto items = CanvasRenderer::collect(engine);
  ASSERT_EQ(items.size(), 2u);  // nothing for the empty one
  EXPECT_NEAR(CanvasPainter::area(items[0].triangles), 100 * 40, 0.1f);
  EXPECT_FLOAT_EQ(bounds(items[0].triangles).x1, 100);
  EXPECT_NEAR(CanvasPainter::area(items[1].triangles), 100 * 100 / 2, 1.0f);
  // Texture coordinates follow the visible part: the bar shows the left quarter of its picture.
  float maxU = 0;
  for (const auto& v : items[0].triangles) maxU = std::max(maxU, v.uv.x);
  EXPECT_FLOAT_EQ(maxU, 0.25f);
}

TEST_F(CanvasRendererTest, HierarchyOrderInactiveDisabledAndGroupAlpha) {
  auto* back = image("back", {0, 0}, {300, 300}, engine::Color{0, 0, 1, 1});
  auto* group = back->gameObject().addComponent<engine::CanvasGroup>();
  // The group sits on the parent but multiplies into both images: 1 * 0.5 = 0.5 for the parent and
  // 0.8 * 0.5 = 0.4 for the child.
  group->alpha = 0.5f;
  auto* front = element("front", back->transform(), {10, 10}, {20, 20})
                    ->gameObject()
                    .addComponent<engine::Image>();
  front->color = engine::Color{0, 1, 0, 0.8f};
  auto* hidden = image("hidden", {0, 0}, {10, 10}, engine::Color{});
  // Two separate switches are covered: here the whole object is inactive, while below only the
  // Image component is disabled. Neither may leave an item behind, not even an empty one.
  hidden->gameObject().setActive(false);
  auto* off = image("off", {0, 0}, {10, 10}, engine::Color{});
  off->setEnabled(false);
  engine.step(0.02f);

  auto items = CanvasRenderer::collect(engine);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(items[0].triangles[0].color.b, 1);  // parent first, child on top
  EXPECT_FLOAT_EQ(items[0].triangles[0].color.a, 0.5f);
  EXPECT_FLOAT_EQ(items[1].triangles[0].color.a, 0.4f);  // the group's alpha reaches the child
}

TEST_F(CanvasRendererTest, HigherSortingOrderDrawsLater) {
  image("low", {0, 0}, {10, 10}, engine::Color{1, 0, 0, 1});
  auto* top = engine::GameObject::create("Top")->addComponent<engine::Canvas>();
  top->sortingOrder = 5;
  // The fixture's canvas was created first yet gets the higher order, so a list built in creation
  // order would fail the checks below.
  canvas->sortingOrder = 10;
  auto* rt = element("onTop", top->transform(), {0, 0}, {10, 10});
  rt->gameObject().addComponent<engine::Image>()->color = engine::Color{0, 1, 0, 1};
  engine.step(0.02f);
  auto items = CanvasRenderer::collect(engine);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FLOAT_EQ(items[0].triangles[0].color.g, 1);  // order 5 first
  EXPECT_FLOAT_EQ(items[1].triangles[0].color.r, 1);  // order 10 on top
}

TEST_F(CanvasRendererTest, TextSitsInsideItsElement) {
  // The element spans x 200 to 600 and y 300 to 360, so centred text has its middle near x 400.
  // The margins allow for glyph shapes that don't fill their line evenly.
  auto* rt = element("label", canvas->transform(), {200, 300}, {400, 60});
  auto* text = rt->gameObject().addComponent<engine::Text>();
  text->text = "Mission passed";
  text->fontSize = 30;
  text->alignment = engine::TextAnchor::MiddleCenter;
  auto* blank = element("blank", canvas->transform(), {0, 0}, {10, 10})
                    ->gameObject()
                    .addComponent<engine::Text>();
  blank->text = "";
  engine.step(0.02f);
  auto items = CanvasRenderer::collect(engine);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].text);
  Bounds b = bounds(items[0].triangles);
  EXPECT_NEAR((b.x0 + b.x1) / 2, 400, 4);
  EXPECT_GT(b.y0, 300 - 10);
  EXPECT_LT(b.y1, 360 + 1);
}

TEST_F(CanvasRendererTest, ImmediateModeItemsAreFlippedToScreenSpaceAndDrawnLast) {
  image("panel", {0, 0}, {10, 10}, engine::Color{});
  auto& gui = engine.service<engine::GuiDrawList>();
  engine.step(0.02f);  // the list clears itself each frame, so fill it after the step
  // The rectangle covers GUI rows 20 to 60 from the top, which become y 660 to 700 from the
  // bottom. Its top and bottom edges trade places in the flip, hence 720 - 60 is the lower bound.
  gui.drawTexture(engine::Rect(10, 20, 30, 40), "hud/icon.png", engine::Color{1, 1, 0, 1}, 0);
  gui.label(engine::Rect(100, 0, 200, 30), "Score");
  auto items = CanvasRenderer::collect(engine);
  // The canvas panel is item 0, followed by the texture and the label in the order they were
  // issued.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].texture, "hud/icon.png");
  Bounds b = bounds(items[1].triangles);
  EXPECT_FLOAT_EQ(b.x0, 10);
  EXPECT_FLOAT_EQ(b.x1, 40);
  EXPECT_FLOAT_EQ(b.y0, 720 - 60);  // GUI y grows downwards from the top
  EXPECT_FLOAT_EQ(b.y1, 720 - 20);
  EXPECT_TRUE(items[2].text);
  Bounds t = bounds(items[2].triangles);
  EXPECT_GE(t.x0, 99);
  EXPECT_LE(t.y1, 720.5f);
  EXPECT_GT(t.y0, 720 - 30);
}

}  // namespace
