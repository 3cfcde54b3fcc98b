#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/CanvasPainter.h"
#include "engine/render/Font.h"

namespace {

using engine::CanvasPainter;
using engine::FillShape;
using engine::ScreenRect;

const ScreenRect kSquare{100, 50, 80, 80};
const engine::Color kWhite{1, 1, 1, 1};

engine::Vector2 centroid(const CanvasPainter::Triangles& t) {
  engine::Vector2 sum{0};
  float area = 0;
  for (size_t i = 0; i + 2 < t.size(); i += 3) {
    engine::Vector3 e1 = t[i + 1].position - t[i].position, e2 = t[i + 2].position - t[i].position;
    float a = std::fabs(e1.x * e2.y - e1.y * e2.x) / 2;
    sum += engine::Vector2(t[i].position + t[i + 1].position + t[i + 2].position) / 3.0f * a;
    area += a;
  }
  return area > 0 ? sum / area : sum;
}

struct FillCase {
  FillShape shape;
  int origin;
  bool clockwise;
  float amount;
  float areaShare;  // of the whole square
  engine::Vector2
      inside;  // the filled part's centroid lies on this side of the centre (sign per axis, 0: any)
};

class FillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillTest, CoversTheRightShareOnTheRightSide) {
  const FillCase& c = GetParam();
  CanvasPainter::Triangles tris;
  CanvasPainter::filled(tris, kSquare, kWhite, {c.shape, c.origin, c.amount, c.clockwise});
  EXPECT_NEAR(CanvasPainter::area(tris), c.areaShare * kSquare.width * kSquare.height, 1.0f);
  for (const auto& v : tris) {
    EXPECT_GE(v.position.x, kSquare.x - 1e-3f);
    EXPECT_LE(v.position.x, kSquare.x + kSquare.width + 1e-3f);
    EXPECT_GE(v.position.y, kSquare.y - 1e-3f);
    EXPECT_LE(v.position.y, kSquare.y + kSquare.height + 1e-3f);
    // Texture coordinates follow the position, so the visible part is not squashed.
    EXPECT_NEAR(v.uv.x, (v.position.x - kSquare.x) / kSquare.width, 1e-4f);
    EXPECT_NEAR(v.uv.y, (v.position.y - kSquare.y) / kSquare.height, 1e-4f);
  }
  if (!tris.empty()) {
    engine::Vector2 g = centroid(tris) - engine::Vector2{140, 90};
    if (c.inside.x != 0) {
      EXPECT_GT(g.x * c.inside.x, 1.0f) << "x " << g.x;
    }
    if (c.inside.y != 0) {
      EXPECT_GT(g.y * c.inside.y, 1.0f) << "y " << g.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FillTest,
    ::testing::Values(FillCase{FillShape::Horizontal, 0, true, 0.25f, 0.25f, {-1, 0}},
                      FillCase{FillShape::Horizontal, 1, true, 0.25f, 0.25f, {1, 0}},
                      FillCase{FillShape::Vertical, 0, true, 0.4f, 0.4f, {0, -1}},
                      FillCase{FillShape::Vertical, 1, true, 0.4f, 0.4f, {0, 1}},
                      FillCase{FillShape::Horizontal, 0, true, 0.0f, 0.0f, {0, 0}},
                      FillCase{FillShape::Horizontal, 0, true, 1.7f, 1.0f, {0, 0}},  // clamped
                      FillCase{
                          FillShape::Radial90, 0, true, 0.5f, 0.5f, {-1, 1}},  // up towards right
                      FillCase{FillShape::Radial90, 0, false, 0.5f, 0.5f, {1, -1}},
                      FillCase{FillShape::Radial90, 2, true, 0.5f, 0.5f, {1, -1}},
                      FillCase{FillShape::Radial180, 0, true, 0.5f, 0.5f, {-1, 0}},
                      FillCase{FillShape::Radial180, 0, false, 0.5f, 0.5f, {1, 0}},
                      FillCase{FillShape::Radial180, 1, true, 0.5f, 0.5f, {0, 1}},
                      FillCase{FillShape::Radial360, 0, true, 0.25f, 0.25f, {-1, -1}},
                      FillCase{FillShape::Radial360, 0, false, 0.25f, 0.25f, {1, -1}},
                      FillCase{FillShape::Radial360, 2, true, 0.25f, 0.25f, {1, 1}},
                      FillCase{FillShape::Radial360, 0, true, 0.125f, 0.125f, {-1, -1}},
                      FillCase{FillShape::Radial360, 3, true, 0.75f, 0.75f, {0, 0}},
                      FillCase{FillShape::Radial360, 1, true, 1.0f, 1.0f, {0, 0}}));

TEST(CanvasPainterTest, HorizontalFillCutsTheTextureToo) {
  CanvasPainter::Triangles tris;
  CanvasPainter::filled(tris, kSquare, kWhite, {FillShape::Horizontal, 1, 0.5f, true},
                        {0.5f, 0, 0.5f, 1});
  float minU = 1, maxU = 0;
  for (const auto& v : tris) {
    minU = std::min(minU, v.uv.x);
    maxU = std::max(maxU, v.uv.x);
  }
  EXPECT_FLOAT_EQ(minU, 0.75f);
  EXPECT_FLOAT_EQ(maxU, 1.0f);
}

class CanvasTextTest : public ::testing::Test {
 protected:
  static std::shared_ptr<engine::Font> font;
  static void SetUpTestSuite() {
    const char* src = std::getenv("SKYWAY_SOURCE_DIR");
    font = engine::Font::load(std::string(src ? src : ".") + "/content/fonts/DejaVuSans.ttf", 32);
    ASSERT_NE(font, nullptr);
  }
  struct Box {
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
  ASSERT_EQ(two.size(), 2 * one.size());
  Box first = bounds({two.begin(), two.begin() + static_cast<long>(one.size())});
  Box second = bounds({two.begin() + static_cast<long>(one.size()), two.end()});
  EXPECT_NEAR(first.y0 - second.y0, font->lineHeight() * 20 / 32, 0.5f);
  EXPECT_FLOAT_EQ(first.x0, second.x0);
}

}  // namespace
