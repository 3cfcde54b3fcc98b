/*
 * Checks that a JSON template is loaded into the engine's template scene once, and that
 * instantiating it gives separate copies whose internal references stay inside each copy. Each
 * test writes JSON text into its own temporary directory, asks the TemplateLibrary service for
 * that path, then inspects the returned object, or the error string and the log. The failure test
 * runs its whole table against one library and ends by checking that the failed loads left no
 * objects behind.
 */
#include "engine/io/TemplateLibrary.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "tests/engine/io/AllKinds.h"
#include "tests/engine/io/IoTestFiles.h"
#include "tests/engine/io/Marker.h"
#include "tests/engine/prefs/TempDir.h"

namespace engine {
namespace {
using test::AllKinds;
using test::Marker;

// A car with a wheel child: the body points at the wheel, the wheel back at the body, and a
// record inside the body points at the wheel's marker.
const char* kCar = R"({"objects": [
  {"id": 1, "name": "Car", "components": [
     {"type": "AllKinds", "id": 2, "fields": {"target": {"ref": 3}, "speed": 12,
        "record": {"link": {"ref": 5}}, "targets": [{"ref": 1}, {"ref": 3}]}}],
   "children": [{"id": 3, "name": "Wheel", "position": [1, 0, 2], "components": [
     {"type": "AllKinds", "id": 4, "fields": {"buddy": {"ref": 2}}},
     {"type": "Marker", "id": 5}]}]}]})";

class TemplateLibraryTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order, so the engine goes away before the directory object
  // its files were written through.
  test::TempDir dir;
  Engine engine;
};

TEST_F(TemplateLibraryTest, LoadsIntoTheTemplateSceneOnceAndCopiesPointAtTheCopies) {
  const std::string path = (dir.path() / "car.json").string();
  test::writeFile(path, kCar);
  auto& templates = engine.service<TemplateLibrary>();
  GameObject* car = templates.load(path);
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(&car->scene(), &engine.templateScene());
  EXPECT_EQ(templates.load(path), car) << "cached by path";
  // Car and Wheel make two; a second build of the same path would have made it four.
  EXPECT_EQ(engine.templateScene().objectCount(), 2u);
  // Templates get no callbacks.
  EXPECT_EQ(car->getComponent<AllKinds>()->speedAtAwake, -1.0f);

  GameObject* a = engine.instantiate(*car, Vector3(10, 0, 0), math::kIdentity);
  GameObject* b = engine.instantiate(*car, Vector3(-10, 0, 0), math::kIdentity);
  for (GameObject* copy : {a, b}) {
    ASSERT_NE(copy, car);
    EXPECT_EQ(&copy->scene(), &engine.activeScene());
    GameObject& wheel = copy->child(0);
    auto* body = copy->getComponent<AllKinds>();
    EXPECT_EQ(body->speed, 12.0f);
    EXPECT_EQ(body->speedAtAwake, 12.0f) << "fields set before waking";
    EXPECT_EQ(body->target.get(), &wheel);
    EXPECT_EQ(wheel.getComponent<AllKinds>()->buddy.get(), body);
    EXPECT_EQ(body->record.link.get(), wheel.getComponent<Marker>());
    ASSERT_EQ(body->targets.size(), 2u);
    // The file's first target is ref 1, the car itself, so in a copy it must be that copy's own
    // root. A link still aimed at the template would be non-null but fail here.
    EXPECT_EQ(body->targets[0].get(), copy);
    EXPECT_EQ(body->targets[1].get(), &wheel);
    // The position given to instantiate moves the root, while the wheel keeps its local offset
    // from the file.
    EXPECT_EQ(wheel.transform().localPosition(), Vector3(1, 0, 2));
  }
  EXPECT_NE(&a->child(0), &b->child(0));
  EXPECT_EQ(a->transform().position(), Vector3(10, 0, 0));
}

TEST_F(TemplateLibraryTest, ErrorsAreReturnedAndLoggedOnce) {
  // One failing load: the fragment must turn up both in the returned error and in the log.
  struct Case {
    const char* file;
    const char* text;  // null: no file at all
    const char* fragment;
  };
  const Case cases[] = {
      {"missing.json", nullptr, "cannot be read"},
      {"two.json", R"({"objects": [{"name": "A"}, {"name": "B"}]})",
       "exactly one root object, found 2"},
      {"bad.json", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "objects[0].components[0].type: unknown component type"},
  };
  auto& templates = engine.service<TemplateLibrary>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (dir.path() / c.file).string();
    if (c.text) test::writeFile(path, c.text);
    // A new capture for each case, made after the file is written, keeps the count of one to this
    // load.
    LogCapture log;
    std::string error;
    EXPECT_EQ(templates.load(path, &error), nullptr);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
    EXPECT_EQ(log.count(LogLevel::Error), 1);
    EXPECT_TRUE(log.contains(c.fragment));
  }
  EXPECT_EQ(engine.templateScene().objectCount(), 0u);
}

}  // namespace
}  // namespace engine
