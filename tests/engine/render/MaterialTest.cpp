/*
 * Checks materials from their named float values up to what the renderer is asked to draw. A
 * MeshRenderer has its own material and may also point to a shared MaterialAsset, which takes
 * precedence while it is set. Shared assets are looked up by name, so renderers in different
 * scenes that name the same one get one object and see each other's changes. The tests follow this
 * through RenderList, the asset library, scene loading and scene saving.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/io/SceneFile.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderList.h"

namespace {

using engine::Material;
using engine::MaterialAsset;
using engine::MeshRenderer;

// An absent name is not an error: it reads as zero or as the fallback passed in, so hasFloat is
// the way to tell a stored zero from a missing value.
TEST(MaterialFloats, SetAndReadByName) {
  Material m;
  EXPECT_FALSE(m.hasFloat("_Alfa"));
  EXPECT_EQ(m.getFloat("_Alfa"), 0.0f);
  EXPECT_EQ(m.getFloat("_Alfa", 1.0f), 1.0f) << "the caller's fallback when absent";
  m.setFloat("_Alfa", 0.25f);
  m.setFloat("_Glow", 3.0f);
  m.setFloat("_Alfa", 0.5f);  // set again: replaced, not added
  EXPECT_TRUE(m.hasFloat("_Alfa"));
  EXPECT_EQ(m.getFloat("_Alfa"), 0.5f);
  EXPECT_EQ(m.getFloat("_Glow"), 3.0f);
  EXPECT_EQ(m.floats.size(), 2u);
  EXPECT_FALSE(m.hasFloat("_alfa")) << "names match exactly";
}

TEST(MaterialFloats, AlfaScalesTheDrawnAlpha) {
  struct Case {
    const char* what;
    float colorAlpha;
    bool hasAlfa;
    float alfa;
    float drawn;
  } cases[] = {
      {"no _Alfa: the colour's own", 0.8f, false, 0, 0.8f},
      {"half", 0.8f, true, 0.5f, 0.4f},
      {"faded out", 1.0f, true, 0.0f, 0.0f},
      {"a fade past full is held at full", 1.0f, true, 1.3f, 1.0f},
      {"below zero is held at zero", 0.6f, true, -0.2f, 0.0f},
  };
  for (const Case& c : cases) {
    Material m;
    m.color = engine::Color(0.2f, 0.4f, 0.6f, c.colorAlpha);
    if (c.hasAlfa) m.setFloat(Material::kAlpha, c.alfa);
    const engine::Color d = m.drawnColor();
    EXPECT_FLOAT_EQ(d.a, c.drawn) << c.what;
    EXPECT_EQ(engine::Vector3(d.r, d.g, d.b), engine::Vector3(0.2f, 0.4f, 0.6f)) << c.what;
  }
}

// Puts the camera ten units back on Z with boxes near the origin, so view culling leaves them in
// the list.
class MaterialDrawing : public ::testing::Test {
 protected:
  engine::Engine engine;

  void SetUp() override {
    auto* cam = engine::GameObject::create("cam");
    cam->transform().setPosition({0, 0, -10});
    cam->addComponent<engine::Camera>();
  }
  MeshRenderer* addBox(const char* name, float x) {
    auto* g = engine::GameObject::create(name);
    g->transform().setPosition({x, 0, 0});
    g->addComponent<engine::MeshFilter>()->mesh = engine::PrimitiveType::Box;
    return g->addComponent<MeshRenderer>();
  }
};

TEST_F(MaterialDrawing, TheFrameDrawsWithTheAlfaAndTheSharedMaterial) {
  // The two boxes stand on opposite sides of x = 0, which is how the test tells their instances
  // apart later.
  MeshRenderer* own = addBox("own", -1);
  MeshRenderer* shared = addBox("shared", 1);
  own->material.setFloat(Material::kAlpha, 0.25f);
  shared->sharedMaterial = std::make_shared<MaterialAsset>();
  shared->sharedMaterial->material.color = engine::Color(1, 0, 0, 1);
  shared->sharedMaterial->material.setFloat(Material::kAlpha, 0.5f);
  shared->material.color = engine::Color(0, 1, 0, 1);  // its own, unused while shared

  auto list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  // Both boxes share a mesh and shader, so they land in one batch even though their colours and
  // material sources differ; colour is held per instance.
  const engine::DrawBatch* b = list.findBatch(engine::PrimitiveType::Box, engine::ShaderKind::Lit);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->instances.size(), 2u);
  // The order of instances in a batch is not assumed. Column 3 of the model matrix holds the
  // translation, so a negative x there marks the box placed at -1.
  const auto& first = b->instances[0].model[3].x < 0 ? b->instances[0] : b->instances[1];
  const auto& second = &first == &b->instances[0] ? b->instances[1] : b->instances[0];
  EXPECT_FLOAT_EQ(first.color.a, 0.25f);
  EXPECT_EQ(second.color, engine::Color(1, 0, 0, 0.5f));

  shared->sharedMaterial.reset();  // back to its own
  // A collected list is a snapshot, so it has to be gathered again to see the change of material.
  // The pointer b is looked up again as well, since it pointed into the old list.
  list = engine::RenderList::collect(engine, 16.0f / 9.0f);
  b = list.findBatch(engine::PrimitiveType::Box, engine::ShaderKind::Lit);
  ASSERT_NE(b, nullptr);
  bool sawOwnGreen = false;
  for (const auto& i : b->instances) sawOwnGreen |= i.color == engine::Color(0, 1, 0, 1);
  EXPECT_TRUE(sawOwnGreen);
}

TEST(SharedMaterials, OneMaterialPerName) {
  auto a = MaterialAsset::named("TestSkinOne");
  auto b = MaterialAsset::named("TestSkinOne");
  auto c = MaterialAsset::named("TestSkinTwo");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a->path(), "material:TestSkinOne");
  std::string error;
  // Loading by path must reach the same object that named() returned, because scene files refer to
  // shared materials by this path.
  EXPECT_EQ(engine::AssetLibrary::instance().load("material:TestSkinOne", error), a);
  EXPECT_EQ(engine::AssetLibrary::instance().load("material:", error), nullptr);
  EXPECT_NE(error.find("needs a name"), std::string::npos) << error;
  EXPECT_NE(MaterialAsset::named(""), nullptr) << "an unnamed material is private, not null";
}

// Two scenes as the editor writes them, a menu and the gameplay, each with a character whose
// renderer names the same shared material. The skin set in the menu is the one worn in play.
class InMemoryScenes : public engine::SceneBuilder {
 public:
  std::map<std::string, std::string> texts;
  std::unique_ptr<engine::PreparedScene> prepare(const std::string& name, std::atomic<float>&,
                                                 std::string& error) override {
    // at() throws for a name that was not put in texts, so a scene has to be added before it is
    // loaded. The progress value is left untouched, as parsing happens in one go.
    return engine::SceneFile::parse(texts.at(name), name, error);
  }
  void build(engine::Scene& scene, engine::PreparedScene& prepared) override {
    // The cast relies on prepare() above, which hands out nothing but SceneFile objects.
    auto result = static_cast<engine::SceneFile&>(prepared).build(scene);
    ASSERT_TRUE(result.ok()) << result.error;
  }
};

TEST(SharedMaterials, ObjectsInDifferentScenesShareOneMaterial) {
  const char* character = R"({"objects": [{"name": "%s", "components": [
      {"type": "MeshFilter"},
      {"type": "MeshRenderer", "fields": {"sharedMaterial": "material:TestPlayerSkin"}}]}]})";
  auto scenes = std::make_shared<InMemoryScenes>();
  char text[512];
  // The object name is the only thing that differs between the two scenes; the format has a single
  // %s for it, and snprintf keeps the result within the buffer.
  std::snprintf(text, sizeof text, character, "MenuCharacter");
  scenes->texts["Menu"] = text;
  std::snprintf(text, sizeof text, character, "Player");
  scenes->texts["Gameplay"] = text;

  engine::Engine engine;
  engine.sceneManager().setBuildList({{0, "Menu"}, {1, "Gameplay"}});
  engine.sceneManager().setBuilder(scenes);
  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("Menu"));
  auto* menuRenderer = engine.findObject("MenuCharacter")->getComponent<MeshRenderer>();
  ASSERT_NE(menuRenderer->sharedMaterial, nullptr);
  // drawnMaterial() gives the shared material here, so these writes land in the asset and not in
  // the menu renderer's own material.
  menuRenderer->drawnMaterial().mainTexture = "skins/red.png";
  menuRenderer->drawnMaterial().setFloat(Material::kAlpha, 0.75f);
  // Kept only to compare identity after the menu is unloaded; a raw pointer doesn't hold the asset
  // alive. The texture and alpha checks below add that its contents survived too, which a matching
  // address alone would not prove.
  const MaterialAsset* chosen = menuRenderer->sharedMaterial.get();

  ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("Gameplay"));
  EXPECT_EQ(engine.findObject("MenuCharacter"), nullptr) << "the menu is gone";
  auto* player = engine.findObject("Player")->getComponent<MeshRenderer>();
  EXPECT_EQ(player->sharedMaterial.get(), chosen);
  EXPECT_EQ(player->drawnMaterial().mainTexture, "skins/red.png");
  EXPECT_EQ(player->drawnMaterial().getFloat(Material::kAlpha), 0.75f);

  // Written back as its name, so a saved scene still shares it.
  std::string written, error;
  ASSERT_TRUE(engine::SceneFile::write(engine.activeScene(), written, error)) << error;
  EXPECT_NE(written.find("\"material:TestPlayerSkin\""), std::string::npos) << written;
}

// In a scene file the floats are a list of name and value pairs inside the renderer's own
// material, so the value is read from there and not from a shared one.
TEST(SharedMaterials, NamedFloatsGoThroughSceneFiles) {
  const char* scene = R"({"objects": [{"name": "Shadow", "components": [
      {"type": "MeshFilter"},
      {"type": "MeshRenderer", "fields": {"material": {"floats": [
          {"name": "_Alfa", "value": 0.3}]}}}]}]})";
  engine::Engine engine;
  std::string error;
  auto file = engine::SceneFile::parse(scene, "shadow", error);
  ASSERT_TRUE(file) << error;
  ASSERT_TRUE(file->build(engine.activeScene()).ok());
  auto* r = engine.findObject("Shadow")->getComponent<MeshRenderer>();
  EXPECT_FLOAT_EQ(r->material.getFloat("_Alfa"), 0.3f);
}

}  // namespace
