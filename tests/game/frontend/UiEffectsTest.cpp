/*
 * Steps an engine in frames of 0.02 s and compares what small visual components leave on
 * scrollbars, canvas groups, images, transforms, materials and the GUI draw list with values
 * worked out by hand. Components that need settings at start are added inside a LifecycleBatch,
 * which delays their start code until the batch closes, so fields set inside it are already in
 * place. Timed checks are placed a little before and after the moment of interest, not on it, so
 * they do not hang on a single frame. The engine belongs to the fixture, so each test begins with
 * a new one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Ease.h"
#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/Scrollbar.h"
#include "game/frontend/AutoScrolling.h"
#include "game/frontend/EnableDisablePanel.h"
#include "game/frontend/FadeInOut.h"
#include "game/frontend/RotatableScreenTexture.h"
#include "game/frontend/UIBlinkingEffect.h"
#include "game/frontend/repeatBackground.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kFrame = 0.02f;

class Effects : public ::testing::Test {
 protected:
  // Rounds to the nearest whole frame, so 0.76 s is 38 frames whatever the division leaves in its
  // last digits.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }
  engine::Engine engine;
};

// ---- AutoScrolling

class AutoScroll : public Effects {
 protected:
  AutoScrolling* make(bool automatic) {
    bar = GameObject::create("bar")->addComponent<engine::Scrollbar>();
    // Closes as make returns, so the component starts with its bar and count set. ScrollSteps is
    // then ready for the caller without a frame: 1 / (5 - 1) = 0.25.
    engine::Engine::LifecycleBatch batch(engine);
    auto* a = GameObject::create("auto")->addComponent<AutoScrolling>();
    a->ScrollBar = bar;
    a->count = 5;
    a->slideDelay = 1;
    a->IsAutoScroll = automatic;
    return a;
  }
  engine::Scrollbar* bar = nullptr;
};

TEST_F(AutoScroll, WalksFourStepsForwardAndFourBackForever) {
  AutoScrolling* a = make(true);
  EXPECT_FLOAT_EQ(a->ScrollSteps, 0.25f);
  EXPECT_FLOAT_EQ(a->n, 4.0f);
  // Sampled half a second after each call: one call per second from t = 1.
  const std::vector<float> expected = {0.25f, 0.5f,  0.75f, 1.0f, 1.0f,  0.75f,
                                       0.5f,  0.25f, 0.0f,  0.0f, 0.25f, 0.5f};
  // Moves the samples to 1.5 s, 2.5 s and so on, midway between calls, so rounding cannot put a
  // sample on the wrong side of a call.
  seconds(0.5);
  std::vector<float> seen;
  for (size_t i = 0; i < expected.size(); ++i) {
    seconds(1.0);
    seen.push_back(a->k);
  }
  ASSERT_EQ(seen.size(), expected.size());
  // Each end shows twice because the call that turns round does not move: the fourth call reaches
  // 1.0, the fifth stays there and the sixth goes back to 0.75. The cycle is ten calls long, so
  // the eleventh gives 0.25 again.
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
  EXPECT_EQ(a->index, 3);
}

TEST_F(AutoScroll, BarEasesTowardTheWantedValue) {
  AutoScrolling* a = make(false);
  engine.step(kFrame);
  a->callMethod("NextButton");
  EXPECT_TRUE(a->ButtonClicked);
  engine.step(kFrame);
  EXPECT_NEAR(bar->value(), 0.025f, 1e-6f);  // a tenth of the gap per frame
  engine.step(kFrame);
  // The gap left is 0.225, and a tenth of it is 0.0225, which puts the bar at 0.0475.
  EXPECT_NEAR(bar->value(), 0.025f + 0.1f * (0.25f - 0.025f), 1e-6f);
  // Each frame leaves nine tenths of the gap, so after these 150 frames the rest is far below the
  // tolerance.
  seconds(3);
  EXPECT_NEAR(bar->value(), 0.25f, 1e-3f);
  EXPECT_FALSE(a->isInvoking());  // not automatic: nothing scheduled

  // Six more steps of 0.25 from 0.25 would reach 1.75, past the end of the bar.
  for (int i = 0; i < 6; ++i) a->NextButton();
  EXPECT_FLOAT_EQ(a->k, 1.0f);  // clamped
}

TEST_F(AutoScroll, DraggingTheContentTakesOverTheBar) {
  AutoScrolling* a = make(false);
  engine.step(kFrame);
  // Leaves an unfinished move toward 0.25. The drag has to cancel it, or the bar would slide back
  // from 0.6 during the second below.
  a->NextButton();
  bar->setValue(0.6f);  // the player dragged the content there
  a->callMethod("ContentDrag");
  EXPECT_FALSE(a->ButtonClicked);
  EXPECT_FLOAT_EQ(a->k, 0.6f);
  seconds(1);
  EXPECT_FLOAT_EQ(bar->value(), 0.6f);
  a->PreviousButton();
  // The step is taken from the dragged position, 0.6 - 0.25, and is not snapped to a multiple of
  // 0.25.
  EXPECT_NEAR(a->k, 0.35f, 1e-6f);
}

// ---- FadeInOut

class Fade : public Effects {
 protected:
  FadeInOut* make(float startAlpha) {
    GameObject* g = GameObject::create("panel");
    group = g->addComponent<engine::CanvasGroup>();
    // Set to true first, so that the false expected after the start has to come from FadeInOut.
    group->blocksRaycasts = true;
    engine::Engine::LifecycleBatch batch(engine);
    auto* f = g->addComponent<FadeInOut>();
    f->targetAlpha = startAlpha;
    return f;
  }
  engine::CanvasGroup* group = nullptr;
};

TEST_F(Fade, StartSetsTheAlphaAndLetsTouchesThrough) {
  make(0.4f);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(group->alpha, 0.4f);
  EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(Fade, PausedGameJumpsToTheTarget) {
  FadeInOut* f = make(0);
  engine.step(kFrame);
  // With a time scale of 0 no scaled time passes, so a fade driven by it would never move; the
  // component has to jump instead.
  engine::Time::setTimeScale(0);
  f->callMethod("SetAlpha", 1.0f);
  engine.step(kFrame);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_FALSE(f->isFading);
}

TEST_F(Fade, RunningGameFadesSmoothlyAndEndsExactly) {
  FadeInOut* f = make(0);
  engine.step(kFrame);
  f->SetAlpha(1);
  engine.step(kFrame);
  const float first = group->alpha;
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  // Touches are blocked only once the alpha has reached 1, not while the panel is still appearing.
  EXPECT_FALSE(group->blocksRaycasts);  // not yet fully shown
  float previous = first;
  int frames = 1;
  // The limit of 100 frames, 2 s, ends the loop if isFading is never cleared; the check after it
  // then fails.
  while (f->isFading && frames < 100) {
    engine.step(kFrame);
    EXPECT_GE(group->alpha, previous);
    previous = group->alpha;
    ++frames;
  }
  EXPECT_FALSE(f->isFading);
  EXPECT_FLOAT_EQ(group->alpha, 1.0f);
  EXPECT_TRUE(group->blocksRaycasts);
  EXPECT_LT(frames, 30);  // about 0.1 s of smoothing, not seconds

  f->SetAlpha(0);
  seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 0.0f);
  EXPECT_FALSE(group->blocksRaycasts);
}

TEST_F(Fade, PartialTargetLeavesBlockingAsItWas) {
  FadeInOut* f = make(1);
  engine.step(kFrame);
  // The start code cleared this flag, so it is set again by hand. A target of 0.5 is neither fully
  // shown nor hidden and must not touch it.
  group->blocksRaycasts = true;
  f->SetAlpha(0.5f);
  seconds(1);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  EXPECT_TRUE(group->blocksRaycasts);
}

// ---- EnableDisablePanel

TEST_F(Effects, PanelFadesItsImageAndHidesItself) {
  GameObject* g = GameObject::create("panel");
  auto* image = g->addComponent<engine::Image>();
  g->addComponent<EnableDisablePanel>();
  // About half of the 1.5 s: the image is partly faded and the panel still active. The next 0.8 s
  // go past the end, to 1.56 s.
  seconds(0.76);
  EXPECT_TRUE(g->activeSelf());
  EXPECT_LT(image->drawAlpha(), 1.0f);
  EXPECT_GT(image->drawAlpha(), 0.1f);
  seconds(0.8);
  EXPECT_FALSE(g->activeSelf());
  // The fade ends near 0.1 and not at 0; the panel disappears because it is switched off.
  EXPECT_NEAR(image->drawAlpha(), 0.1f, 0.05f);

  // The delay counts from this activation, so the panel is still there after 1.4 s and gone after
  // 1.6 s.
  g->setActive(true);  // shown again: hides again 1.5 s later
  seconds(1.4);
  EXPECT_TRUE(g->activeSelf());
  seconds(0.2);
  EXPECT_FALSE(g->activeSelf());
}

// ---- UIBlinkingEffect

TEST_F(Effects, AlertPulsesWithAnElasticEaseFiftyTimes) {
  GameObject* alert = GameObject::create("alert");
  alert->transform().setLocalScale({2, 2, 2});
  {
    // The inner scope closes the batch before the first check, so the tween is already running
    // without a frame.
    engine::Engine::LifecycleBatch batch(engine);
    auto* blink = GameObject::create("blink")->addComponent<UIBlinkingEffect>();
    blink->AlertObj = alert;
  }
  EXPECT_TRUE(engine::Tweens::isTweening(alert->transform()));
  seconds(0.3);
  // 0.3 s into a pass of 0.5 s is a progress of 0.6. At 0.8 s the second pass is at 0.6 too; a
  // pass running backwards would be at 0.4.
  const float p = engine::evaluateEase(engine::Ease::InElastic, 0.3f / 0.5f);
  EXPECT_NEAR(alert->transform().localScale().x, 2 + 0.4f * p, 1e-3f);
  seconds(0.5);  // 0.8 s: the second pass, started again from the original scale
  EXPECT_NEAR(alert->transform().localScale().y, 2 + 0.4f * p, 1e-3f);
  seconds(24.4);  // 25.2 s: fifty passes of 0.5 s are over
  EXPECT_FALSE(engine::Tweens::isTweening(alert->transform()));
  // The last pass leaves the scale at its far end, 2.4, and does not return it to 2.
  EXPECT_NEAR(alert->transform().localScale().z, 2.4f, 1e-4f);
}

// ---- RotatableScreenTexture

TEST_F(Effects, RotatedTextureIsPlacedFromTheScreenFractionAndDrawn) {
  engine::Input::system().setScreenSize(800, 600);
  auto& gui = engine.service<engine::GuiDrawList>();
  GameObject* g = GameObject::create("arrow");
  g->transform().setLocalPosition({0.25f, 0.75f, 3.7f});
  RotatableScreenTexture* r = nullptr;
  {
    engine::Engine::LifecycleBatch batch(engine);
    r = g->addComponent<RotatableScreenTexture>();
    r->texture = "textures/arrow.png";
    r->pixelInset = engine::Rect(10, 20, 128, 64);
    r->angle = 90;
    r->color = engine::Color(0.5f, 0.25f, 1.0f, 0.5f);
  }
  engine.step(kFrame);
  // x is 0.25 * 800 + 10 = 210. The fraction counts from the bottom but the rectangle from the
  // top, so y is (1 - 0.75) * 600 - 20 - 64 = 66.
  EXPECT_EQ(r->rect, engine::Rect(210, 66, 128, 64));
  // The centre of the rectangle: 210 + 64 and 66 + 32.
  EXPECT_EQ(r->pivot, (Vector2{274, 98}));

  ASSERT_EQ(gui.items().size(), 1u);
  const engine::GuiItem& item = gui.items()[0];
  EXPECT_EQ(item.texture, "textures/arrow.png");
  EXPECT_EQ(item.rect, r->rect);
  // Doubling does not clamp: a blue of 1.0 is drawn as 2.0.
  EXPECT_EQ(item.color, engine::Color(1.0f, 0.5f, 2.0f, 1.0f));  // twice the colour
  EXPECT_EQ(item.depth, 3);
  // A quarter turn clockwise about the centre: the top-left corner goes to the top right.
  EXPECT_NEAR(item.corners[0].x, 306, 1e-3f);
  // Relative to the pivot (274, 98), the corner at (-64, -32) turns to (32, -64), which gives 306
  // and 34. The opposite corner at (64, 32) turns to (-32, 64), which gives 242 and 162.
  EXPECT_NEAR(item.corners[0].y, 34, 1e-3f);
  EXPECT_NEAR(item.corners[2].x, 242, 1e-3f);
  EXPECT_NEAR(item.corners[2].y, 162, 1e-3f);

  // Refreshed before each draw: moving the object moves the texture.
  g->transform().setLocalPosition({0.5f, 0.5f, -0.5f});
  engine.step(kFrame);
  EXPECT_EQ(r->rect, engine::Rect(410, 216, 128, 64));
  // Still one item after a second frame, so the list holds the current frame's drawing and does
  // not grow.
  ASSERT_EQ(gui.items().size(), 1u);
  EXPECT_EQ(gui.items()[0].depth, -1);  // rounded down

  // With the refresh off, the rectangle stays where it was although the object moves.
  r->autoRefresh = false;
  g->transform().setLocalPosition({0, 0, 0});
  engine.step(kFrame);
  EXPECT_EQ(r->rect, engine::Rect(410, 216, 128, 64));
}

TEST_F(Effects, RotatedTextureHandsTheGuiStateBack) {
  engine::Input::system().setScreenSize(800, 600);
  auto& gui = engine.service<engine::GuiDrawList>();
  RotatableScreenTexture* r = nullptr;
  {
    engine::Engine::LifecycleBatch batch(engine);
    r = GameObject::create("arrow")->addComponent<RotatableScreenTexture>();
    r->angle = 30;
  }
  engine.step(kFrame);
  // Drawn inside someone else's GUI pass: a shifted matrix, a tint and a depth of 7.
  gui.clear();
  glm::mat3 shifted(1.0f);
  // glm stores matrices by column, so the third column holds the shift of 5 and 6.
  shifted[2] = glm::vec3(5, 6, 1);
  gui.setMatrix(shifted);
  gui.setColor(engine::Color(0.2f, 0.3f, 0.4f, 1));
  gui.setDepth(7);
  // Called directly instead of through a step, so the matrix, colour and depth read next are what
  // the component itself left behind.
  r->onGUI();
  EXPECT_EQ(gui.matrix(), shifted);
  EXPECT_EQ(gui.color(), engine::Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(gui.depth(), 7);
  ASSERT_EQ(gui.items().size(), 1u);
  EXPECT_EQ(gui.items()[0].color, engine::Color(1, 1, 1, 1));  // the default 0.5 doubled
  EXPECT_EQ(gui.items()[0].depth, 0);
  // The turn about the pivot is applied after the matrix it found, so the shift turns too.
  const float a = 30 * engine::math::kDeg2Rad;
  // For 30 degrees the shift (5, 6) turns to about (1.33, 7.70). With the opposite order the
  // centre would be off the pivot by exactly (5, 6).
  const Vector2 shift{5 * std::cos(a) - 6 * std::sin(a), 5 * std::sin(a) + 6 * std::cos(a)};
  // The midpoint of two opposite corners is the centre at any angle.
  const Vector2 centre = (gui.items()[0].corners[0] + gui.items()[0].corners[2]) * 0.5f;
  EXPECT_NEAR(centre.x, r->pivot.x + shift.x, 1e-3f);
  EXPECT_NEAR(centre.y, r->pivot.y + shift.y, 1e-3f);
}

// ---- repeatBackground

TEST_F(Effects, BackgroundScrollsItsTextureWithTime) {
  GameObject* g = GameObject::create("background");
  auto* mesh = g->addComponent<engine::MeshRenderer>();
  auto* bg = g->addComponent<repeatBackground>();
  seconds(2);
  EXPECT_NEAR(mesh->material.mainTextureOffset.x, 0.0f, 1e-6f);
  EXPECT_NEAR(mesh->material.mainTextureOffset.y, engine::Time::time() * 0.5f, 1e-5f);
  // Compares with a fixed number as well, since the line above would also pass if the clock stood
  // still: 2 s at 0.5 is 1.0.
  EXPECT_NEAR(mesh->material.mainTextureOffset.y, 1.0f, 0.02f);
  engine::Time::setTimeScale(0);  // paused: the background stops
  const float paused = mesh->material.mainTextureOffset.y;
  seconds(1);
  EXPECT_FLOAT_EQ(mesh->material.mainTextureOffset.y, paused);
  engine::Time::setTimeScale(1);
  bg->scrollSpeed = 2;
  seconds(1);
  // The offset is the whole running time multiplied by the speed, not a sum over frames. A new
  // speed therefore makes it jump, here to about 3 s * 2 = 6, with the paused second not counted.
  EXPECT_NEAR(mesh->material.mainTextureOffset.y, engine::Time::time() * 2, 1e-4f);
}

}  // namespace
