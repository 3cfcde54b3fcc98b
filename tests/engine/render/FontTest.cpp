#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/Font.h"

namespace {

class FontTest : public ::testing::Test {
 protected:
  static std::shared_ptr<engine::Font> font;

  static void SetUpTestSuite() {
    const char* src = std::getenv("SKYWAY_SOURCE_DIR");
    std::string root = src ? src : ".";
    std::string error;
    font = engine::Font::load(root + "/content/fonts/DejaVuSans.ttf", 32, &error);
    ASSERT_NE(font, nullptr) << error;
  }
};

std::shared_ptr<engine::Font> FontTest::font;

TEST_F(FontTest, MissingOrBrokenFileIsAnError) {
  std::string error;
  EXPECT_EQ(engine::Font::load("/nonexistent/font.ttf", 32, &error), nullptr);
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos);
}

TEST_F(FontTest, WidthGrowsWithTextAndScalesWithSize) {
  float one = font->measureWidth("Skyway", 32);
  EXPECT_GT(one, 60);
  EXPECT_LT(one, 200);
  EXPECT_GT(font->measureWidth("Skyway city", 32), one);
  EXPECT_NEAR(font->measureWidth("Skyway", 16), one / 2, 0.01f);
  EXPECT_FLOAT_EQ(font->measureWidth("", 32), 0);
  // The widest line counts, not the sum.
  EXPECT_FLOAT_EQ(font->measureWidth("Skyway\nab", 32), one);
  EXPECT_FLOAT_EQ(font->measureHeight("a\nb\nc", 20), 3 * font->measureHeight("a", 20));
}

TEST_F(FontTest, LayoutPlacesGlyphsLeftToRightBelowTheTop) {
  auto quads = font->layout("Hi there", 100, 50, 32);
  ASSERT_EQ(quads.size(), 7u);  // the space draws nothing
  for (size_t i = 1; i < quads.size(); ++i) EXPECT_GT(quads[i].x0, quads[i - 1].x0);
  for (const auto& q : quads) {
    EXPECT_GE(q.y0, 50 - 1);
    EXPECT_LE(q.y1, 50 + font->lineHeight() + 1);
    EXPECT_GE(q.x0, 100 - 2);
    EXPECT_LT(q.s0, q.s1);
    EXPECT_LE(q.s1, 1.0f);
  }
  // A capital's top sits near the top of the line, its bottom on the baseline.
  EXPECT_NEAR(quads[0].y1, 50 + font->ascent(), 2);
}

TEST_F(FontTest, NewLineMovesDownAndBackToTheLeft) {
  auto quads = font->layout("A\nA", 10, 0, 32);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_FLOAT_EQ(quads[1].x0, quads[0].x0);
  EXPECT_NEAR(quads[1].y0 - quads[0].y0, font->lineHeight(), 1e-3f);
}

TEST_F(FontTest, Latin1AndUnknownCharactersStillDraw) {
  // "é" is two UTF-8 bytes but one glyph; a character outside the atlas falls back to '?'.
  EXPECT_EQ(font->layout("\xC3\xA9", 0, 0, 32).size(), 1u);
  auto unknown = font->layout("\xE2\x82\xAC", 0, 0, 32);  // the euro sign
  auto question = font->layout("?", 0, 0, 32);
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_FLOAT_EQ(unknown[0].s0, question[0].s0);
}

}  // namespace
