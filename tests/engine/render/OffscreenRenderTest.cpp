/*
 * Renders small scenes into an offscreen window and compares single pixels with the colours they
 * should have. The fixture opens the window and attaches the engine's Renderer to it; a test then
 * builds its scene, runs the real window loop for a few frames and reads the picture back. That
 * read-back is cached in the fixture, so a test that draws again after looking at a pixel has to
 * drop the old copy. Pixel coordinates count from the top-left corner.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/render/WindowLoop.h"
#include "engine/render/demo/DemoScene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

struct Rgb {
  int r, g, b;
};

// The window is 320 by 180, so pixel (160, 90) is the centre of the picture and (2, 2) is well
// outside the objects placed in the middle.
class OffscreenRenderTest : public ::testing::Test {
 protected:
  engine::Engine engine;
  engine::Window window;
  engine::Renderer* renderer = nullptr;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;

  void SetUp() override {
    engine::WindowOptions options;
    options.width = 320;
    options.height = 180;
    options.offscreen = true;
    std::string error;
    ASSERT_TRUE(window.open(options, &error)) << error;
    renderer = &engine.service<engine::Renderer>();
    ASSERT_TRUE(renderer->attach(window));
  }

  // Uses a fixed frame time so that results don't depend on the speed of the machine. A failed
  // assertion here leaves only this helper, and the calling test carries on.
  void renderFrames(int frames) {
    engine::RunOptions run;
    run.frames = frames;
    run.frameTime = 1.0f / 60.0f;
    ASSERT_EQ(engine::WindowLoop::run(engine, window, run), 0);
  }

  // Reads the frame back on first use and then answers from that copy. Pixels are four bytes each,
  // row after row, so (160, 90) starts at byte (90 * 320 + 160) * 4 = 115840. Coordinates are not
  // checked against the size.
  Rgb at(int x, int y) {
    if (pixels.empty()) pixels = renderer->readPixels(width, height);
    size_t i = static_cast<size_t>((y * width + x) * 4);
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

TEST_F(OffscreenRenderTest, UnlitQuadInFrontOfTheCameraCoversTheCentre) {
  auto* cam = engine::GameObject::create("cam")->addComponent<engine::Camera>();
  cam->backgroundColor = engine::Color{0, 0, 1, 1};
  auto* q = engine::GameObject::create("quad");
  // The camera stays at the origin looking along +Z, so a positive z puts the quad in front of it.
  q->transform().setPosition({0, 0, 5});
  q->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Quad;
  auto* r = q->addComponent<engine::MeshRenderer>();
  r->material.shader = engine::ShaderKind::Unlit;
  r->material.color = engine::Color{1, 0, 0, 1};
  renderFrames(2);
  Rgb centre = at(160, 90);
  EXPECT_EQ(centre.r, 255);
  EXPECT_EQ(centre.g, 0);
  EXPECT_EQ(centre.b, 0);
  Rgb corner = at(2, 2);
  EXPECT_EQ(corner.b, 255);
  EXPECT_EQ(corner.r, 0);
  // One visible object must cost exactly one draw call.
  EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(OffscreenRenderTest, NearSideOfALitBoxFacesTheCamera) {
  // The light travels along +Z, away from the camera: the near face is fully lit. Were the
  // winding wrong, the near faces would be culled and the dark inside of the far face would show.
  engine::GameObject::create("cam")->addComponent<engine::Camera>()->backgroundColor =
      engine::Color{0, 0, 0, 1};
  auto* light = engine::GameObject::create("sun")->addComponent<engine::Light>();
  light->color = engine::Color{1, 1, 1, 1};
  // Black ambient light leaves the lamp as the only source, so a face turned away from it would
  // come out dark and fail the brightness check.
  light->ambientColor = engine::Color{0, 0, 0, 1};
  auto* box = engine::GameObject::create("box");
  box->transform().setPosition({0, 0, 4});
  box->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Box;
  box->addComponent<engine::MeshRenderer>();
  renderFrames(1);
  EXPECT_GE(at(160, 90).r, 250);
  EXPECT_EQ(at(2, 2).r, 0);
}

TEST_F(OffscreenRenderTest, TexturedQuadShowsBothCheckerShades) {
  engine::GameObject::create("cam")->addComponent<engine::Camera>();
  auto* q = engine::GameObject::create("quad");
  q->transform().setPosition({0, 0, 1.5f});
  q->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Quad;
  auto* r = q->addComponent<engine::MeshRenderer>();
  r->material.shader = engine::ShaderKind::Unlit;
  r->material.mainTexture = engine::DemoScene::kCheckerTexture;
  // The material refers to its texture by name, so the pixels are registered under that same name
  // before the first frame.
  renderer->putTexture(engine::DemoScene::kCheckerTexture, 64, 64,
                       engine::DemoScene::checkerPixels(64, 8));
  renderFrames(1);
  int lo = 255, hi = 0;
  // Walks 60 pixels along the middle row, enough to cross both shades. The test keeps the darkest
  // and brightest values, so it doesn't depend on where the squares begin.
  for (int x = 130; x < 190; ++x) {
    lo = std::min(lo, at(x, 90).r);
    hi = std::max(hi, at(x, 90).r);
  }
  EXPECT_LT(lo, 100);
  EXPECT_GT(hi, 200);
}

TEST_F(OffscreenRenderTest, DemoSceneRendersAndWritesAScreenshot) {
  engine::DemoScene::build(engine, renderer);
  renderFrames(30);
  std::set<int> colours;
  // Fills width and height too, and leaves the picture in the cache that at() uses below.
  pixels = renderer->readPixels(width, height);
  ASSERT_EQ(width, 320);
  ASSERT_EQ(height, 180);
  // Samples every seventh pixel, about 8200 of the 57600, and packs its three colour bytes into
  // one integer so that the set counts distinct colours.
  for (size_t i = 0; i < pixels.size(); i += 4 * 7)
    colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
  EXPECT_GT(colours.size(), 50u);  // not a blank clear
  // The sky at the top comes from the camera's background colour.
  Rgb sky = at(160, 1);
  EXPECT_NEAR(sky.r, 0.45 * 255, 2);
  EXPECT_NEAR(sky.b, 0.85 * 255, 2);
  // The play button is drawn in its own colour at the centre of its laid-out rectangle.
  engine::GameObject* button = engine.findObject(engine::DemoScene::kButtonName);
  ASSERT_NE(button, nullptr);
  // screenRect() measures y from the bottom while the picture is stored from the top, so the row
  // is height - 1 - y: a centre at y 40 is read from row 139. The column is a tenth of the way in
  // from the left edge.
  engine::Rect r = button->getComponent<engine::RectTransform>()->screenRect();
  ASSERT_GT(r.width, 10);
  const engine::Color want = button->getComponent<engine::Image>()->color;
  // Off the label's middle, which is white text.
  Rgb px = at(static_cast<int>(r.x + r.width * 0.1f), height - 1 - static_cast<int>(r.center().y));
  EXPECT_NEAR(px.r, want.r * 255, 2);
  EXPECT_NEAR(px.g, want.g * 255, 2);
  EXPECT_NEAR(px.b, want.b * 255, 2);
  EXPECT_LE(renderer->stats().drawCalls, 16);
  EXPECT_GT(renderer->stats().instances, 25u);

  std::string path = testing::TempDir() + "render_demo.png";
  std::string error;
  ASSERT_TRUE(renderer->saveScreenshot(path, &error)) << error;
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char magic[8] = {};
  ASSERT_EQ(std::fread(magic, 1, 8, f), 8u);
  std::fclose(f);
  // A PNG file carries these three letters in bytes 1 to 3 of its signature, after a first byte
  // that is not text.
  EXPECT_EQ(magic[1], 'P');
  EXPECT_EQ(magic[2], 'N');
  EXPECT_EQ(magic[3], 'G');
}

TEST_F(OffscreenRenderTest, PicturesAreSampledUpright) {
  // Top half red, bottom half blue, rows given top first as image files store them.
  std::vector<uint8_t> px(16 * 16 * 4, 255);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Rows 0 to 7 become red and rows 8 to 15 blue; alpha keeps the 255 the buffer was filled
      // with.
      uint8_t* p = &px[static_cast<size_t>((y * 16 + x) * 4)];
      p[0] = y < 8 ? 255 : 0;
      p[1] = 0;
      p[2] = y < 8 ? 0 : 255;
    }
  renderer->putTexture("test:halves", 16, 16, px);
  engine::GameObject::create("cam")->addComponent<engine::Camera>();
  auto* q = engine::GameObject::create("quad");
  q->transform().setPosition({0, 0, 1.2f});
  q->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Quad;
  auto* r = q->addComponent<engine::MeshRenderer>();
  r->material.shader = engine::ShaderKind::Unlit;
  r->material.mainTexture = "test:halves";
  renderFrames(1);
  // Rows 60 and 120 lie equally far above and below the middle row 90, so a texture drawn upside
  // down would swap the two colours.
  EXPECT_GT(at(160, 60).r, 200);  // upper part of the screen
  EXPECT_LT(at(160, 60).b, 50);
  EXPECT_GT(at(160, 120).b, 200);
  EXPECT_LT(at(160, 120).r, 50);
}

TEST_F(OffscreenRenderTest, F1TogglesTheDebugOverlay) {
  engine::GameObject::create("cam")->addComponent<engine::Camera>()->backgroundColor =
      engine::Color{0, 0, 0, 1};
  // Puts a key press in SDL's queue, where the window loop picks it up on its next run; nothing
  // toggles until frames are rendered. SDL copies the event, so the local variable may go out of
  // scope.
  auto pressF1 = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
  };
  ASSERT_FALSE(renderer->overlayVisible());
  pressF1();
  renderFrames(3);  // a new imgui window shows from its second frame
  EXPECT_TRUE(renderer->overlayVisible());
  // The overlay panel draws over the black clear colour in the top-left corner.
  EXPECT_GT(at(40, 40).r + at(40, 40).g + at(40, 40).b, 30);
  pressF1();
  renderFrames(1);
  EXPECT_FALSE(renderer->overlayVisible());
  // at() still holds the picture with the overlay in it, so without this the check would read the
  // old frame.
  pixels.clear();
  EXPECT_EQ(at(40, 40).r + at(40, 40).g + at(40, 40).b, 0);
}

}  // namespace
