#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/render/CanvasRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/render/demo/DemoScene.h"

namespace {

struct Summary {
  size_t instances, batches, lines, particles, canvasItems;
  float sliderFillRight;
};

Summary summarise(engine::Engine& engine) {
  engine.run(3, 1.0f / 60.0f);
  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  auto items = engine::CanvasRenderer::collect(engine);
  float fillRight = 0;
  for (const auto& v : items.at(6).triangles)
    fillRight = std::max(fillRight, v.position.x);  // the slider fill
  return {list.instanceCount(),  list.batches.size(), list.lines.size(),
          list.particles.size(), items.size(),        fillRight};
}

// The committed scene file must describe the same demo as the code that wrote it; a field
// that is not saved, or saved under another name, shows up as a difference here.
TEST(DemoSceneFileTest, CommittedFileLoadsIntoTheSameDemo) {
  const char* src = std::getenv("SKYWAY_SOURCE_DIR");
  ASSERT_NE(src, nullptr);
  Summary fromCode, fromFile;
  {
    engine::Engine engine;
    engine::DemoScene::build(engine);
    fromCode = summarise(engine);
  }
  {
    engine::Engine engine;
    std::string error;
    auto file = engine::SceneFile::read(
        std::string(src) + "/content/" + engine::DemoScene::kScenePath, error);
    ASSERT_NE(file, nullptr) << error;
    auto result = file->build(engine.activeScene());
    ASSERT_TRUE(result.ok()) << result.error;
    fromFile = summarise(engine);
  }
  EXPECT_EQ(fromFile.instances, fromCode.instances);
  EXPECT_EQ(fromFile.batches, fromCode.batches);
  EXPECT_EQ(fromFile.lines, fromCode.lines);
  EXPECT_EQ(fromFile.particles, fromCode.particles);
  EXPECT_EQ(fromFile.canvasItems, fromCode.canvasItems);
  EXPECT_FLOAT_EQ(fromFile.sliderFillRight, fromCode.sliderFillRight);
}

}  // namespace
