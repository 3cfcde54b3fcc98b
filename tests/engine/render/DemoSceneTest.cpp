/*
 * Builds the demo scenes in code and checks the render list collected from them, without opening a
 * window. The limits on batches guard the grouping of objects that share a mesh and material,
 * which keeps draw calls few as the instance count grows.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/demo/DemoScene.h"

namespace {

TEST(DemoSceneTest, DemoHasEveryKindOfDrawingAndSomethingMoves) {
  engine::Engine engine;
  engine::DemoScene::build(engine);
  engine.step(1.0f / 60.0f);
  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  ASSERT_NE(list.camera, nullptr);
  EXPECT_EQ(list.camera->gameObject().name(), "Main Camera");
  EXPECT_GE(list.instanceCount(), 28u);
  EXPECT_LE(list.batches.size(), 8u);
  EXPECT_NE(list.findBatch(engine::PrimitiveType::Box, engine::ShaderKind::Lit,
                           engine::DemoScene::kCheckerTexture),
            nullptr);
  EXPECT_NE(list.findBatch(engine::PrimitiveType::Sphere, engine::ShaderKind::Additive), nullptr);
  EXPECT_EQ(list.lines.size(), 1u);
  EXPECT_EQ(list.particles.size(), 1u);
  // Panel, title, timer, button, its label, slider track, fill and handle.
  EXPECT_EQ(engine::CanvasRenderer::collect(engine).size(), 8u);

  engine::Vector3 before = engine.findObject("Mover")->transform().position();
  // Runs half a second of game time, in which the object must end more than half a unit from where
  // it began.
  engine.run(30, 1.0f / 60.0f);
  EXPECT_GT(engine::math::distance(before, engine.findObject("Mover")->transform().position()),
            0.5f);
}

TEST(DemoSceneTest, CityOfThreeThousandBoxesIsTwoBatches) {
  engine::Engine engine;
  engine::DemoScene::buildCity(engine, 3000);
  engine.step(1.0f / 60.0f);
  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  EXPECT_EQ(list.batches.size(), 2u);  // the boxes and the ground
  // Drawn and culled instances must add up to the 3000 boxes plus the ground, so culling can't
  // lose or double count one.
  EXPECT_EQ(list.instanceCount() + static_cast<size_t>(list.culledByView), 3001u);
  EXPECT_GT(list.instanceCount(), 1000u);
}

}  // namespace
