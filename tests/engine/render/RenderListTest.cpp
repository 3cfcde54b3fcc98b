/*
 * Checks how RenderList turns the live scene into what gets drawn: which camera is chosen, how
 * meshes are grouped into batches, what is skipped or culled, and how light, lines and particles
 * are gathered. The fixture owns an engine and has helpers that put cameras and meshes into it.
 * Tests build a scene, step the engine once, then call chooseCamera or collect and inspect the
 * result. The last test checks the camera matrices directly.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/visual/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderList.h"

namespace {

using engine::PrimitiveType;
using engine::ShaderKind;

class RenderListTest : public ::testing::Test {
 protected:
  // A fresh fixture is made for each test, so no objects carry over from one scene to the next.
  engine::Engine engine;

  // Places the camera at z = -10 by default, so that meshes around the origin are in front of it.
  // The depth decides which camera wins when there are several.
  engine::Camera* addCamera(const char* name, float depth, engine::Vector3 pos = {0, 2, -10}) {
    auto* g = engine::GameObject::create(name);
    g->transform().setPosition(pos);
    auto* c = g->addComponent<engine::Camera>();
    c->depth = depth;
    return c;
  }

  // Adds both the filter, which names the mesh, and the renderer, which holds the material. A
  // renderer without a filter draws nothing, so the two belong together. The renderer is returned
  // so that a test can alter its material or disable it.
  engine::MeshRenderer* addMesh(const char* name, PrimitiveType type,
                                engine::Vector3 pos = {0, 0, 0},
                                ShaderKind shader = ShaderKind::Lit) {
    auto* g = engine::GameObject::create(name);
    g->transform().setPosition(pos);
    g->addComponent<engine::MeshFilter>()->mesh = type;
    auto* r = g->addComponent<engine::MeshRenderer>();
    r->material.shader = shader;
    return r;
  }
};

TEST_F(RenderListTest, HighestDepthEnabledCameraDraws) {
  auto* low = addCamera("low", -1);
  auto* high = addCamera("high", 5);
  auto* mid = addCamera("mid", 2);
  engine.step(0.02f);
  EXPECT_EQ(engine::RenderList::chooseCamera(engine), high);

  // From here on the scene is not stepped again: changes to enabled and active state must count at
  // the very next query.
  high->setEnabled(false);
  EXPECT_EQ(engine::RenderList::chooseCamera(engine), mid);

  // Switching off the whole object has to rule out its camera just as disabling the component
  // does, leaving the one with depth -1.
  mid->gameObject().setActive(false);
  EXPECT_EQ(engine::RenderList::chooseCamera(engine), low);

  low->setEnabled(false);
  EXPECT_EQ(engine::RenderList::chooseCamera(engine), nullptr);
  // Having no usable camera is not an error: collect still returns a list, with a null camera and
  // no batches.
  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  EXPECT_EQ(list.camera, nullptr);
  EXPECT_TRUE(list.batches.empty());
}

TEST_F(RenderListTest, SameMeshShaderAndTextureShareOneBatch) {
  addCamera("cam", 0);
  // Lays the boxes out in a 10 by 5 grid with x from -5 to 4 and z from 0 to 4, all within view;
  // box 37, for example, lands at x = 2, z = 3.
  for (int i = 0; i < 50; ++i)
    addMesh("box", PrimitiveType::Box, {float(i % 10) - 5, 0, float(i / 10)});
  addMesh("ball", PrimitiveType::Sphere);
  addMesh("glow", PrimitiveType::Box, {0, 1, 0}, ShaderKind::Additive);
  auto* textured = addMesh("crate", PrimitiveType::Box, {1, 1, 0});
  textured->material.mainTexture = "textures/crate.png";
  textured->material.mainTextureScale = {2, 3};
  textured->material.mainTextureOffset = {0.5f, 0.25f};
  textured->material.color = engine::Color{1, 0, 0, 1};
  engine.step(0.02f);

  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  // The four are the plain boxes, the sphere, the additive box and the textured crate.
  ASSERT_EQ(list.batches.size(), 4u);
  // Without a texture argument findBatch returns the untextured batch, so the crate is not counted
  // and the result is 50 rather than 51.
  EXPECT_EQ(list.findBatch(PrimitiveType::Box, ShaderKind::Lit)->instances.size(), 50u);
  EXPECT_EQ(list.findBatch(PrimitiveType::Sphere, ShaderKind::Lit)->instances.size(), 1u);
  const auto* crate = list.findBatch(PrimitiveType::Box, ShaderKind::Lit, "textures/crate.png");
  ASSERT_NE(crate, nullptr);
  ASSERT_EQ(crate->instances.size(), 1u);
  EXPECT_EQ(crate->instances[0].color, (engine::Color{1, 0, 0, 1}));
  // The texture scale is packed into x and y, and the offset into z and w.
  EXPECT_EQ(crate->instances[0].uvTransform, (engine::Vector4{2, 3, 0.5f, 0.25f}));
  // glm matrices are stored by column, so column 3 holds the translation and its x is the crate's
  // world x.
  EXPECT_FLOAT_EQ(crate->instances[0].model[3].x, 1.0f);
  // Additive surfaces blend over what is already there, so they come last.
  EXPECT_EQ(list.batches.back().shader, ShaderKind::Additive);
  // 50 boxes, one sphere, one additive box and one crate.
  EXPECT_EQ(list.instanceCount(), 53u);
}

TEST_F(RenderListTest, DisabledRenderersInactiveObjectsAndMissingFiltersAreSkipped) {
  addCamera("cam", 0);
  auto* shown = addMesh("shown", PrimitiveType::Box);
  auto* disabled = addMesh("disabled", PrimitiveType::Box);
  disabled->setEnabled(false);
  auto* inactive = addMesh("inactive", PrimitiveType::Box);
  inactive->gameObject().setActive(false);
  // A child of an inactive parent is inactive in the hierarchy though active itself.
  auto* parent = engine::GameObject::create("parent");
  auto* child = addMesh("child", PrimitiveType::Box);
  child->transform().setParent(&parent->transform());
  parent->setActive(false);
  auto* bare = engine::GameObject::create("bare");
  bare->addComponent<engine::MeshRenderer>();
  engine.step(0.02f);

  auto list = engine::RenderList::collect(engine, 1.0f);
  ASSERT_EQ(list.instanceCount(), 1u);
  EXPECT_EQ(list.batches[0].instances[0].model, shown->transform().localToWorldMatrix());

  parent->setActive(true);
  disabled->setEnabled(true);
  // Now the shown, the disabled and the child mesh all count. The inactive one and the bare
  // renderer without a filter still do not.
  EXPECT_EQ(engine::RenderList::collect(engine, 1.0f).instanceCount(), 3u);
}

TEST_F(RenderListTest, ObjectsOutsideTheViewAreCulled) {
  // The camera sits at z = -10 looking along +Z.
  addCamera("cam", 0);
  addMesh("ahead", PrimitiveType::Box, {0, 0, 10});
  addMesh("behind", PrimitiveType::Box, {0, 0, -20});
  addMesh("farLeft", PrimitiveType::Box, {-200, 0, 0});
  addMesh("beyondFar", PrimitiveType::Box, {0, 0, 2000});
  // Its centre is behind the camera but its bounds reach into view.
  auto* big = addMesh("big", PrimitiveType::Plane, {0, -1, -12});
  // The plane's half size of 5 grows to 50, so centred at z = -12 it spans z from -62 to 38, well
  // past the camera at -10.
  big->transform().setLocalScale({10, 1, 10});
  engine.step(0.02f);

  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  // Culled are the box behind, the one far to the left and the one 2010 units ahead; the box ahead
  // and the big plane remain.
  EXPECT_EQ(list.culledByView, 3);
  EXPECT_EQ(list.instanceCount(), 2u);
}

TEST_F(RenderListTest, LightLinesAndParticlesAreCollected) {
  addCamera("cam", 0);
  auto* lightObject = engine::GameObject::create("sun");
  lightObject->transform().setEulerAngles({90, 0, 0});  // pointing straight down
  auto* light = lightObject->addComponent<engine::Light>();
  light->color = engine::Color{1, 0.5f, 0.25f, 1};
  // Intensity is multiplied into the collected colour, so red 1 becomes 2 and green 0.5 becomes 1,
  // and values above 1 are kept.
  light->intensity = 2;

  auto* lineObject = engine::GameObject::create("line");
  lineObject->transform().setPosition({0, 3, 0});
  auto* local = lineObject->addComponent<engine::LineRenderer>();
  // Local points have to be moved by the object's transform when collected: {1, 0, 0} on an object
  // at {0, 3, 0} comes out as {1, 3, 0}.
  local->useWorldSpace = false;
  local->positions = {{0, 0, 0}, {1, 0, 0}};
  auto* single = engine::GameObject::create("dot")->addComponent<engine::LineRenderer>();
  single->positions = {{0, 0, 0}};  // one point makes no segment

  auto* smoke = engine::GameObject::create("smoke")->addComponent<engine::ParticleSystem>();
  // With playback off, the explicit emit below is the only source of particles, so the idle system
  // has none and must be left out of the list.
  smoke->playOnAwake = false;
  auto* idle = engine::GameObject::create("idle")->addComponent<engine::ParticleSystem>();
  idle->playOnAwake = false;
  engine.step(0.02f);
  smoke->emit(5);

  auto list = engine::RenderList::collect(engine, 1.0f);
  EXPECT_NEAR(list.lightDirection.y, -1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(list.lightColor.r, 2.0f);
  EXPECT_FLOAT_EQ(list.lightColor.g, 1.0f);
  ASSERT_EQ(list.lines.size(), 1u);
  EXPECT_EQ(list.lines[0].points[1], (engine::Vector3{1, 3, 0}));
  ASSERT_EQ(list.particles.size(), 1u);
  EXPECT_EQ(list.particles[0], smoke);
}

TEST_F(RenderListTest, CameraLooksAlongPlusZ) {
  // Placed at the origin, so view space differs from world space only by the orientation.
  auto* cam = addCamera("cam", 0, {0, 0, 0});
  engine.step(0.02f);
  // A point ahead of the camera must land in front of GL's eye (negative view z) and a point
  // to its right on the right half of the screen.
  engine::Vector4 ahead = cam->viewMatrix() * engine::Vector4{0, 0, 5, 1};
  EXPECT_LT(ahead.z, 0);
  // Dividing by w gives normalized device coordinates, where x runs from -1 at the left edge to 1
  // at the right.
  engine::Vector4 clip =
      cam->projectionMatrix(1.0f) * cam->viewMatrix() * engine::Vector4{1, 0, 5, 1};
  EXPECT_GT(clip.x / clip.w, 0);
  cam->transform().setEulerAngles({0, 90, 0});  // now facing +X
  // A point 5 units along +X is now straight ahead, which is z = -5 in view space. The matrix
  // follows the new rotation without a step.
  engine::Vector4 turned = cam->viewMatrix() * engine::Vector4{5, 0, 0, 1};
  EXPECT_NEAR(turned.z, -5, 1e-4f);
}

}  // namespace
