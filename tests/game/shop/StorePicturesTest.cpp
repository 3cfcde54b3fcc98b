/*
 * Checks the pictures StorePictures::draw paints, as raw RGBA bytes and without a reference image.
 * Icons are judged by how much they cover, by clear corners and by differing from each other;
 * skins by full coverage and average colour. Comparing whole pictures is reduced to comparing one
 * 64-bit number from fingerprint.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "game/shop/StorePictures.h"

namespace {

uint64_t fingerprint(const std::vector<uint8_t>& bytes) {
  uint64_t h = 1469598103934665603ull;  // FNV-1a
  // Unsigned multiplication wraps modulo 2^64 by definition, so equal bytes give the same number
  // on each run.
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// cornersClear starts true because the corner loop can only turn it false.
struct Coverage {
  int opaque = 0;
  bool cornersClear = true;
};

Coverage coverage(const std::vector<uint8_t>& rgba, int size) {
  Coverage c;
  // Alpha is the fourth byte of a pixel, so pixel 2 is read at 2 * 4 + 3 = 11. A partly
  // transparent pixel counts too.
  for (int i = 0; i < size * size; ++i) c.opaque += rgba[static_cast<size_t>(i) * 4 + 3] > 0;
  // At size 64 these are pixels 0, 63, 4032 and 4095.
  for (int idx : {0, size - 1, size * (size - 1), size * size - 1})
    c.cornersClear = c.cornersClear && rgba[static_cast<size_t>(idx) * 4 + 3] == 0;
  return c;
}

TEST(StorePictures, IconsAreDistinctShapesOnAClearGround) {
  const int size = 64;
  std::set<uint64_t> seen;
  for (StorePictureKind kind :
       {StorePictureKind::Pistol, StorePictureKind::Rifle, StorePictureKind::Shotgun,
        StorePictureKind::Sniper, StorePictureKind::Knife, StorePictureKind::Bat,
        StorePictureKind::Axe, StorePictureKind::Portrait}) {
    // The same accent for all kinds, so a difference between two icons has to come from the shape.
    const auto px = StorePictures::draw(kind, {0.9f, 0.2f, 0.2f, 1}, size);
    ASSERT_EQ(px.size(), static_cast<size_t>(size * size * 4));
    const Coverage c = coverage(px, size);
    EXPECT_TRUE(c.cornersClear) << engine::enumName(kind);
    // 4096 / 20 is 204 in integer division, so an icon needs at least 205 visible pixels.
    EXPECT_GT(c.opaque, size * size / 20) << engine::enumName(kind);  // something is drawn
    EXPECT_LT(c.opaque, size * size) << engine::enumName(kind);
    // insert reports false when an earlier kind already gave this number.
    EXPECT_TRUE(seen.insert(fingerprint(px)).second) << engine::enumName(kind) << " looks like another";
  }
}

TEST(StorePictures, SkinsAreOpaqueClothOfTheirColour) {
  const int size = 32;
  for (engine::Color shirt : {engine::Color{0.15f, 0.35f, 0.8f, 1}, engine::Color{0.2f, 0.6f, 0.3f, 1}}) {
    const auto px = StorePictures::draw(StorePictureKind::Skin, shirt, size);
    EXPECT_EQ(coverage(px, size).opaque, size * size);
    double r = 0, g = 0, b = 0;
    for (int i = 0; i < size * size; ++i) {
      r += px[static_cast<size_t>(i) * 4] / 255.0;
      g += px[static_cast<size_t>(i) * 4 + 1] / 255.0;
      b += px[static_cast<size_t>(i) * 4 + 2] / 255.0;
    }
    const double n = size * size;
    // The average may stray by 0.03, roughly 7 of 255 levels, which leaves room for shading in the
    // cloth.
    EXPECT_NEAR(r / n, shirt.r, 0.03);
    EXPECT_NEAR(g / n, shirt.g, 0.03);
    EXPECT_NEAR(b / n, shirt.b, 0.03);
  }
}

// Another accent must change the bytes, while the same arguments must repeat them exactly.
TEST(StorePictures, TheAccentColourChangesThePicture) {
  EXPECT_NE(fingerprint(StorePictures::draw(StorePictureKind::Pistol, {1, 0, 0, 1}, 48)),
            fingerprint(StorePictures::draw(StorePictureKind::Pistol, {0, 0, 1, 1}, 48)));
  EXPECT_EQ(fingerprint(StorePictures::draw(StorePictureKind::Splash, {0.3f, 0.4f, 0.9f, 1}, 48)),
            fingerprint(StorePictures::draw(StorePictureKind::Splash, {0.3f, 0.4f, 0.9f, 1}, 48)));
}

}  // namespace
