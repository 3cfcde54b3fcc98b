/*
 * Checks textures placed by a viewport point plus a pixel inset. A ScreenTexture takes x and y of
 * its transform as fractions of the screen and z as its layer; engine.step() then puts it into the
 * GuiDrawList, which the tests inspect. Viewport y grows upward while the resulting rectangles
 * count down from the top, so the expected values contain a flip.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/ScreenTexture.h"

namespace {

using engine::Rect;
using engine::ScreenTexture;
using engine::Vector2;

constexpr float kFrame = 0.02f;

class ScreenTextures : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::GuiDrawList& gui = engine.service<engine::GuiDrawList>();

  void SetUp() override { engine.service<engine::InputSystem>().setScreenSize(1000, 500); }

  // The default inset centres a 64 x 64 texture on the point. The object's name doubles as the
  // texture name, which lets a test tell the drawn items apart.
  ScreenTexture* add(const char* name, engine::Vector3 position, Rect inset = {-32, -32, 64, 64}) {
    auto* g = engine::GameObject::create(name);
    g->transform().setLocalPosition(position);
    return g->addComponent<ScreenTexture>([&](ScreenTexture& t) {
      t.texture = name;
      t.pixelInset = inset;
    });
  }
};

// Worked through for (0.25, 0.75) with inset {-10, -20, 20, 40}: x = 250 - 10 = 240; the bottom
// edge is 375 - 20 = 355 up and the top edge 395, so y = 500 - 395 = 105.
TEST_F(ScreenTextures, PlacedByViewportPoint) {
  struct Case {
    const char* what;
    Vector2 viewport;
    Rect inset;
    Rect expected;  // GUI pixels, origin top left
  } cases[] = {
      {"centre", {0.5f, 0.5f}, {-32, -32, 64, 64}, {468, 218, 64, 64}},
      {"bottom left corner", {0, 0}, {0, 0, 100, 50}, {0, 450, 100, 50}},
      {"top right corner", {1, 1}, {-100, -50, 100, 50}, {900, 0, 100, 50}},
      {"a quarter across, three quarters up",
       {0.25f, 0.75f},
       {-10, -20, 20, 40},
       {240, 105, 20, 40}},
      {"off screen", {1.5f, -0.5f}, {0, 0, 10, 10}, {1500, 740, 10, 10}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenTexture::screenRect(c.viewport, c.inset, {1000, 500}), c.expected) << c.what;
    ScreenTexture* t = add(c.what, {c.viewport.x, c.viewport.y, 0}, c.inset);
    EXPECT_EQ(t->screenRect(), c.expected) << c.what;
  }
  engine.step(kFrame);
  // The off-screen texture is listed too; the list does not cull it.
  ASSERT_EQ(gui.items().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(gui.items()[i].rect, cases[i].expected) << cases[i].what;
    EXPECT_EQ(gui.items()[i].texture, cases[i].what);
  }
}

// A cursor-like component writes the viewport point every frame; the texture follows, keeping
// its own layer.
class Follower : public engine::Component {
 public:
  ScreenTexture* target = nullptr;
  Vector2 point{0};
  void update() override { target->setViewportPosition(point); }
};

TEST_F(ScreenTextures, AComponentPositionsItEachFrame) {
  ScreenTexture* t = add("cursor", {0.1f, 0.1f, 3});
  auto* f =
      engine::GameObject::create("aim")->addComponent<Follower>([&](Follower& c) { c.target = t; });
  for (Vector2 p : {Vector2{0.2f, 0.6f}, Vector2{0.8f, 0.3f}}) {
    f->point = p;
    // The follower's update and the rebuilt list fall in the same step, so the texture does not
    // lag a frame behind the point.
    engine.step(kFrame);
    ASSERT_EQ(gui.items().size(), 1u);
    EXPECT_EQ(gui.items()[0].rect.center(), Vector2(p.x * 1000, (1 - p.y) * 500));
    EXPECT_EQ(t->transform().localPosition().z, 3.0f) << "z is kept";
  }
}

TEST_F(ScreenTextures, HigherZDrawsOverAndColourTints) {
  // Added as low, high, middle, so insertion order cannot pass for the order by z.
  ScreenTexture* low = add("low", {0.5f, 0.5f, 1});
  ScreenTexture* high = add("high", {0.5f, 0.5f, 7.9f});
  add("middle", {0.5f, 0.5f, 4});
  high->color = engine::Color(0.5f, 0.25f, 1.0f, 0.5f);
  engine.step(kFrame);
  const auto order = gui.drawOrder();  // first drawn first
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].texture, "low");
  EXPECT_EQ(order[1].texture, "middle");
  EXPECT_EQ(order[2].texture, "high");
  EXPECT_EQ(order[2].color, engine::Color(1.0f, 0.5f, 2.0f, 1.0f)) << "0.5 is neutral";
  EXPECT_EQ(order[0].color, engine::Color(1, 1, 1, 1));

  // A disabled component and an inactive object both drop out of the next frame's list.
  low->setEnabled(false);
  high->gameObject().setActive(false);
  engine.step(kFrame);
  ASSERT_EQ(gui.items().size(), 1u);
  EXPECT_EQ(gui.items()[0].texture, "middle");
}

}  // namespace
