/*
 * Checks the triangles CanvasPainter produces for rectangles and text by looking at vertex
 * positions, texture coordinates and colours, with nothing drawn. Positions have y pointing up, so
 * text near the top has large y values. The text tests share one font loaded for the whole suite
 * and compare either bounding boxes or matching vertices of two glyphs.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/CanvasPainter.h"
#include "engine/render/Font.h"

namespace {

using engine::CanvasPainter;
using engine::ScreenRect;

const ScreenRect kSquare{100, 50, 80, 80};
const engine::Color kWhite{1, 1, 1, 1};

TEST(CanvasPainterTest, RectCoversItsAreaWithTheTexturePartGiven) {
  CanvasPainter::Triangles tris;
  CanvasPainter::rect(tris, kSquare, kWhite, {0.5f, 0.25f, 0.5f, 0.5f});
  ASSERT_EQ(tris.size(), 6u);
  // Six vertices make two triangles, whose areas must add up to 80 * 80 = 6400.
  EXPECT_FLOAT_EQ(CanvasPainter::area(tris), kSquare.width * kSquare.height);
  for (const auto& v : tris) {
    // Left edge samples u 0.5, right edge 1; bottom v 0.25, top 0.75.
    float u = 0.5f + 0.5f * (v.position.x - kSquare.x) / kSquare.width;
    // The expected coordinates follow from each vertex's own position, so the check does not
    // depend on the order of the vertices.
    float w = 0.25f + 0.5f * (v.position.y - kSquare.y) / kSquare.height;
    EXPECT_FLOAT_EQ(v.uv.x, u);
    EXPECT_FLOAT_EQ(v.uv.y, w);
    EXPECT_EQ(v.color, kWhite);
  }
}

class CanvasTextTest : public ::testing::Test {
 protected:
  static std::shared_ptr<engine::Font> font;
  static void SetUpTestSuite() {
    // Without the variable the font is looked up relative to the working directory.
    const char* src = std::getenv("SKYWAY_SOURCE_DIR");
    font = engine::Font::load(std::string(src ? src : ".") + "/content/fonts/DejaVuSans.ttf", 32);
    ASSERT_NE(font, nullptr);
  }
  struct Box {
    // The limits start inside out, so the first vertex sets all four. An empty list leaves x0
    // above x1.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  };
  static Box bounds(const CanvasPainter::Triangles& t) {
    Box b;
    for (const auto& v : t) {
      b.x0 = std::min(b.x0, v.position.x);
      b.x1 = std::max(b.x1, v.position.x);
      b.y0 = std::min(b.y0, v.position.y);
      b.y1 = std::max(b.y1, v.position.y);
    }
    return b;
  }
};
std::shared_ptr<engine::Font> CanvasTextTest::font;

TEST_F(CanvasTextTest, AnchorsPlaceTheTextInsideItsRect) {
  // The middle of this rect is (200, 50), which the centred text's box is compared with below.
  const ScreenRect r{0, 0, 400, 100};
  CanvasPainter::Triangles centre, upperLeft, lowerRight;
  CanvasPainter::text(centre, *font, "Mission", r, 24, kWhite, engine::TextAnchor::MiddleCenter);
  CanvasPainter::text(upperLeft, *font, "Mission", r, 24, kWhite, engine::TextAnchor::UpperLeft);
  CanvasPainter::text(lowerRight, *font, "Mission", r, 24, kWhite, engine::TextAnchor::LowerRight);
  Box c = bounds(centre), ul = bounds(upperLeft), lr = bounds(lowerRight);
  EXPECT_NEAR((c.x0 + c.x1) / 2, 200, 3);
  EXPECT_NEAR((c.y0 + c.y1) / 2, 50, 6);
  EXPECT_NEAR(ul.x0, 0, 3);
  EXPECT_LE(ul.y1, 100.5f);
  EXPECT_GT(ul.y0, 60);  // near the top, y up
  EXPECT_NEAR(lr.x1, 400, 3);
  EXPECT_LT(lr.y1, 40);
  EXPECT_GE(lr.y0, -0.5f * 24);  // descenders may dip a little below
}

TEST_F(CanvasTextTest, SecondLineSitsBelowTheFirst) {
  CanvasPainter::Triangles one, two;
  CanvasPainter::text(one, *font, "Top", {0, 0, 300, 200}, 20, kWhite,
                      engine::TextAnchor::UpperLeft);
  CanvasPainter::text(two, *font, "Top\nTop", {0, 0, 300, 200}, 20, kWhite,
                      engine::TextAnchor::UpperLeft);
  // The newline adds no vertices, so two equal lines give exactly twice as many and the list can
  // be cut in half, one line each. The ASSERT guards the iterator arithmetic below.
  ASSERT_EQ(two.size(), 2 * one.size());
  Box first = bounds({two.begin(), two.begin() + static_cast<long>(one.size())});
  Box second = bounds({two.begin() + static_cast<long>(one.size()), two.end()});
  // The font was loaded at size 32 and the text is set at 20, so its line height shrinks by 20 /
  // 32 = 0.625.
  EXPECT_NEAR(first.y0 - second.y0, font->lineHeight() * 20 / 32, 0.5f);
  EXPECT_FLOAT_EQ(first.x0, second.x0);
}

TEST_F(CanvasTextTest, LineSpacingScalesTheGapBetweenLines) {
  CanvasPainter::Triangles single, doubled;
  const ScreenRect r{0, 0, 300, 300};
  CanvasPainter::text(single, *font, "A\nA", r, 20, kWhite, engine::TextAnchor::UpperLeft, 1.0f);
  CanvasPainter::text(doubled, *font, "A\nA", r, 20, kWhite, engine::TextAnchor::UpperLeft, 2.0f);
  ASSERT_EQ(single.size(), 12u);
  ASSERT_EQ(doubled.size(), 12u);
  // Each "A" takes six vertices, so 0 and 6 are the same corner of the first and second line. With
  // y up the first line is higher, which makes the gap positive.
  const float gap1 = single[0].position.y - single[6].position.y;
  const float gap2 = doubled[0].position.y - doubled[6].position.y;
  EXPECT_NEAR(gap2, 2 * gap1, 1e-3f);
  EXPECT_FLOAT_EQ(single[0].position.y, doubled[0].position.y);  // the first line stays put
}

}  // namespace
