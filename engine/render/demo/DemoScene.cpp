/*
 * Builds two scenes out of plain shapes: a small street showing the renderer's features with a
 * canvas on top, and a grid of boxes of any count. Small helpers create an object, place it and
 * add its components, returning the component the caller wants to adjust further. Sizes, heights
 * and shades come from index arithmetic and not from random numbers, so each build gives the same
 * picture. The checker texture is linked to its crate by name alone.
 */
#include "engine/render/demo/DemoScene.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/visual/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/demo/DemoMover.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Returns the renderer so that callers can go on to change the material or reach the object
// through it.
MeshRenderer* primitive(const char* name, PrimitiveType type, Vector3 pos, Vector3 scale,
                        Color color, ShaderKind shader = ShaderKind::Lit) {
  GameObject* g = GameObject::create(name);
  g->transform().setPosition(pos);
  g->transform().setLocalScale(scale);
  g->addComponent<MeshFilter>()->mesh = type;
  auto* r = g->addComponent<MeshRenderer>();
  r->material.color = color;
  r->material.shader = shader;
  return r;
}

void addCameraAndLight(Vector3 cameraPos, Vector3 lookAt) {
  GameObject* cam = GameObject::create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform().setPosition(cameraPos);
  cam->transform().lookAt(lookAt);
  cam->addComponent<Camera>();
  GameObject* sun = GameObject::create("Sun");
  sun->transform().setEulerAngles({50, -30, 0});
  sun->addComponent<Light>();
}

// One point serves as both anchors and the pivot, so the element's own matching corner is pinned
// to that corner of the parent. With anchor {1, 0} and position {-20, 80}, its bottom right corner
// sits 20 left of and 80 above the parent's bottom right.
RectTransform* uiElement(const char* name, Transform& parent, Vector2 anchor, Vector2 pos,
                         Vector2 size) {
  GameObject* g = GameObject::create(name);
  g->transform().setParent(&parent, false);
  auto* rt = g->addComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

Image* uiImage(const char* name, Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size,
               Color c) {
  auto* img = uiElement(name, parent, anchor, pos, size)->gameObject().addComponent<Image>();
  img->color = c;
  return img;
}

Text* uiText(const char* name, Transform& parent, const char* text, int size, TextAnchor align) {
  // The zero anchor, position and size are placeholders; the next call makes the text fill its
  // parent, so alignment works within the parent's area.
  auto* rt = uiElement(name, parent, {0, 0}, {0, 0}, {0, 0});
  rt->stretchToParent();
  auto* t = rt->gameObject().addComponent<Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  return t;
}

void addCanvas() {
  auto* canvas = GameObject::create("Canvas")->addComponent<Canvas>();
  Transform& root = canvas->transform();
  const Vector2 topLeft{0, 1};
  // Hung from the top left corner, 20 in and 20 down; y grows upwards, so down is negative.
  auto* panel =
      uiImage("Panel", root, topLeft, {20, -20}, {380, 250}, Color{0.08f, 0.1f, 0.16f, 0.75f});
  Text* title =
      uiText("Title", panel->transform(), "Skyway render demo", 28, TextAnchor::UpperCenter);
  title->color = Color{1, 1, 1, 1};
  // A radial timer, two thirds full.
  auto* timer =
      uiImage("Timer", panel->transform(), {0, 0}, {20, 20}, {110, 110}, Color{1, 0.55f, 0.1f, 1});
  timer->type = ImageType::Filled;
  timer->fillMethod = FillMethod::Radial360;
  timer->fillAmount = 0.66f;
  auto* button = uiImage(DemoScene::kButtonName, panel->transform(), {1, 0}, {-20, 80}, {200, 50},
                         Color{0.15f, 0.75f, 0.35f, 1});
  // The button sits on the same object as its image and uses that image as its target graphic.
  button->gameObject().addComponent<Button>()->targetGraphic = button;
  uiText("Label", button->transform(), "Play", 26, TextAnchor::MiddleCenter)->color =
      Color{1, 1, 1, 1};
  // Slider: a track, its fill and a handle, laid out by the slider from its value.
  auto* track = uiImage("Slider", panel->transform(), {1, 0}, {-20, 25}, {200, 20},
                        Color{0.3f, 0.3f, 0.35f, 1});
  auto* slider = track->gameObject().addComponent<Slider>();
  auto* fill = uiImage("Fill", track->transform(), {0, 0}, {0, 0}, {0, 0}, Color{0.3f, 0.6f, 1, 1});
  // uiImage() put both anchors on one point. Spreading them from 0 to 1 in y gives the fill the
  // track's full height, while its width stays 0 until the slider sets it.
  fill->rectTransform()->anchorMin = {0, 0};
  fill->rectTransform()->anchorMax = {0, 1};
  fill->rectTransform()->sizeDelta = {0, 0};
  auto* handle =
      uiImage("Handle", track->transform(), {0, 0.5f}, {0, 0}, {16, 30}, Color{0.95f, 0.95f, 1, 1});
  // Moves the pivot from the left edge to the middle, so the handle is centred on its anchor and
  // not beside it.
  handle->rectTransform()->pivot = {0.5f, 0.5f};
  slider->fillRect = fill->rectTransform();
  slider->handleRect = handle->rectTransform();
  // Comes after both rects are assigned, so the slider already knows what it has to lay out.
  slider->setValue(0.6f);
}

}  // namespace

// Returns size * size RGBA pixels, row by row, four bytes each.
std::vector<uint8_t> DemoScene::checkerPixels(int size, int cells) {
  std::vector<uint8_t> px(static_cast<size_t>(size * size * 4));
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Integer division turns a pixel into its cell number, and cells with an odd sum are dark.
      // With size 64 and 8 cells, pixel (9, 0) is in cell 72 / 64 = 1, so the sum is 1 and it is
      // dark; pixel (9, 9) has sum 2 and is light.
      bool dark = ((x * cells / size) + (y * cells / size)) % 2 == 1;
      size_t i = static_cast<size_t>((y * size + x) * 4);
      px[i] = dark ? 60 : 235;
      px[i + 1] = dark ? 60 : 220;
      px[i + 2] = dark ? 70 : 180;
      px[i + 3] = 255;
    }
  return px;
}

void DemoScene::registerTextures(Renderer& renderer) {
  renderer.putTexture(kCheckerTexture, 64, 64, checkerPixels(64, 8));
}

// A null renderer skips the texture upload but the objects are still created, and the crate still
// refers to the texture by name.
void DemoScene::build(Engine& engine, Renderer* renderer) {
  (void)engine;
  if (renderer) registerTextures(*renderer);
  addCameraAndLight({0, 7, -16}, {0, 1, 8});

  primitive("Ground", PrimitiveType::Plane, {0, 0, 10}, {6, 1, 6}, Color{0.35f, 0.42f, 0.3f, 1});
  // The top lies 0.02 above the ground, which keeps the two surfaces from fighting over the same
  // depth.
  primitive("Road", PrimitiveType::Box, {0, 0.01f, 15}, {6, 0.02f, 50},
            Color{0.25f, 0.25f, 0.27f, 1});
  // The street: two rows of buildings with heights from a fixed pattern.
  for (int i = 0; i < 10; ++i)
    for (int side : {-1, 1}) {
      // Gives one of five heights from 3 to 9.4. For i = 1 the left side has 7 % 5 = 2, so 6.2,
      // and the right side 10 % 5 = 0, so 3; the offset of 3 keeps facing buildings from matching.
      float h = 3.0f + static_cast<float>((i * 7 + (side > 0 ? 3 : 0)) % 5) * 1.6f;
      float shade = 0.55f + 0.08f * static_cast<float>(i % 4);
      // Half the height as the centre puts the base on the ground. At 7 from the middle and 4
      // wide, the inner walls stand at 5, clear of the road's edge at 3.
      primitive("Building", PrimitiveType::Box,
                {static_cast<float>(side) * 7.0f, h / 2, static_cast<float>(i) * 5.0f}, {4, h, 4},
                Color{shade, shade * 0.92f, shade * 0.85f, 1});
    }
  primitive("Ball", PrimitiveType::Sphere, {-2, 1, 2}, {2, 2, 2}, Color{0.85f, 0.2f, 0.2f, 1});
  primitive("Pill", PrimitiveType::Capsule, {2.2f, 1, 3}, {1, 1, 1}, Color{0.2f, 0.45f, 0.9f, 1});
  primitive("Drum", PrimitiveType::Cylinder, {0, 1, 6}, {1.2f, 1, 1.2f},
            Color{0.95f, 0.8f, 0.2f, 1});
  auto* crate = primitive("Crate", PrimitiveType::Box, {-1, 0.75f, -3}, {1.5f, 1.5f, 1.5f},
                          Color{1, 1, 1, 1});
  // The crate's colour is white so that it does not tint the checker.
  crate->material.mainTexture = kCheckerTexture;
  primitive("Sign", PrimitiveType::Quad, {3.5f, 2.5f, -2}, {2, 1, 1}, Color{0.1f, 0.9f, 0.6f, 1},
            ShaderKind::Unlit);
  primitive("Glow", PrimitiveType::Sphere, {0, 3.5f, 6}, {0.8f, 0.8f, 0.8f},
            Color{0.6f, 0.3f, 0.1f, 1}, ShaderKind::Additive);

  auto* mover =
      primitive("Mover", PrimitiveType::Box, {0, 1, 0}, {1, 1, 1}, Color{0.8f, 0.3f, 0.9f, 1});
  // The mover sets its position anew in each update, so the place given to primitive() lasts only
  // until the first one.
  mover->gameObject().addComponent<DemoMover>()->centre = {0, 1.2f, 2};

  auto* line = GameObject::create("Line")->addComponent<LineRenderer>();
  // Thirteen points from x = -5 to 4.6, waving between about 3.9 and 5.1 in height.
  for (int i = 0; i <= 12; ++i)
    line->positions.push_back(
        {-5.0f + static_cast<float>(i) * 0.8f, 4.5f + std::sin(static_cast<float>(i)) * 0.6f, 1});
  line->startWidth = 0.25f;
  line->endWidth = 0.05f;
  line->startColor = Color{1, 1, 0.2f, 1};
  line->endColor = Color{1, 0.2f, 0.2f, 0.6f};

  GameObject* fx = GameObject::create("Sparks");
  fx->transform().setPosition({3.5f, 0.2f, 4});
  fx->transform().setEulerAngles({-90, 0, 0});  // emit upwards
  auto* ps = fx->addComponent<ParticleSystem>();
  ps->emissionRate = 60;
  ps->startSpeed = 4;
  ps->startLifetime = 1.2f;
  ps->startSize = 0.35f;
  ps->gravityModifier = 0.3f;
  ps->startColor = Color{1, 0.6f, 0.15f, 1};

  addCanvas();
}

void DemoScene::buildCity(Engine& engine, int boxes) {
  (void)engine;
  // The smallest square grid that holds all boxes: 10 boxes have root 3.16, so side 4, and the
  // third row holds just two. With 0 boxes the side is 0, but the loop that divides by it does not
  // run.
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(boxes))));
  const float spacing = 9.0f;  // 6-unit blocks with 3-unit streets
  const float half = static_cast<float>(side) * spacing / 2;
  // The camera backs away as the grid grows: side 4 gives half 18, so it stands at z = -38.
  addCameraAndLight({0, 60, -half - 20}, {0, 0, 0});
  primitive("Ground", PrimitiveType::Plane, {0, 0, 0}, {half / 4.5f, 1, half / 4.5f},
            Color{0.3f, 0.3f, 0.32f, 1});
  for (int i = 0; i < boxes; ++i) {
    // Fills the grid row by row: with side 4, box 5 lands in column 1, row 1.
    int gx = i % side, gz = i / side;
    // Heights run from 4 to 29 in steps of 2.5. Column 1, row 1 gives 48 % 11 = 4, so 14.
    float h = 4.0f + static_cast<float>((gx * 31 + gz * 17) % 11) * 2.5f;
    float shade = 0.5f + 0.05f * static_cast<float>((gx + gz) % 6);
    // Shifting by half brings the grid round the origin: with side 4, a full row's centres run
    // from -18 to 9.
    primitive(
        "Building", PrimitiveType::Box,
        {static_cast<float>(gx) * spacing - half, h / 2, static_cast<float>(gz) * spacing - half},
        {6, h, 6}, Color{shade, shade, shade * 0.95f, 1});
  }
}

}  // namespace engine
