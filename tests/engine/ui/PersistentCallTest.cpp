/*
 * Exercises wiring that names a method as text and calls it with stored arguments, as a button or
 * slider in a scene does. CountdownProbe's methods write the arguments they got into `calls`, and
 * the tests compare that text, so conversions and defaults show up as strings. The arg() helpers
 * and call() build a PersistentCall whose `arguments` list invoke() passes on; dynamic() marks a
 * slot that the firing event fills. The last test takes the same wiring through a scene file, a
 * click and a rewrite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/io/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiScene.h"

namespace {

using engine::MethodArg;
using engine::PersistentArgument;
using engine::PersistentCall;
using engine::PersistentCallArgument;

// A mission countdown as buttons start it: status and total time in one call.
class CountdownProbe : public engine::Component {
 public:
  // std::to_string prints a float with six decimals, hence expected strings such as "90.000000".
  void timerStartForCar(bool status, float gameTimeTotal) {
    calls.push_back(std::string("timerStartForCar ") + (status ? "true " : "false ") +
                    std::to_string(gameTimeTotal));
  }
  void label(int index, const std::string& text, engine::GameObject* who) {
    calls.push_back("label " + std::to_string(index) + " " + text + " " +
                    (who ? who->name() : std::string("none")));
  }
  void single(float v) { calls.push_back("single " + std::to_string(v)); }
  // An arrow told where to point and whether to show, as the scene wires it.
  void point(engine::Transform* at, bool show) {
    calls.push_back("point " + (at ? at->gameObject().name() : std::string("none")) + " " +
                    (show ? "shown" : "hidden"));
  }
  void follow(CountdownProbe* other) {
    calls.push_back("follow " + (other ? other->gameObject().name() : std::string("none")));
  }
  std::vector<std::string> calls;
};
// Registration makes the methods findable by name and records their argument kinds, which the
// MethodRegistry test reads without an instance.
SKYWAY_REGISTER(CountdownProbe)
    .method("point", &CountdownProbe::point)
    .method("follow", &CountdownProbe::follow)
    .method("timerStartForCar", &CountdownProbe::timerStartForCar)
    .method("label", &CountdownProbe::label)
    .method("single", &CountdownProbe::single);

// The literal's type picks the overload: 90.0f is Float, 45 is Int and "Go" is String. Without the
// const char* version a string literal would convert to bool; a double such as 90.0 matches none
// exactly and does not compile, as the choice is ambiguous.
PersistentCallArgument arg(bool v) {
  PersistentCallArgument a;
  a.argument = PersistentArgument::Bool;
  a.boolArgument = v;
  return a;
}
PersistentCallArgument arg(float v) {
  PersistentCallArgument a;
  a.argument = PersistentArgument::Float;
  a.floatArgument = v;
  return a;
}
PersistentCallArgument arg(int v) {
  PersistentCallArgument a;
  a.argument = PersistentArgument::Int;
  a.intArgument = v;
  return a;
}
PersistentCallArgument arg(const char* v) {
  PersistentCallArgument a;
  a.argument = PersistentArgument::String;
  a.stringArgument = v;
  return a;
}
PersistentCallArgument dynamic() {
  PersistentCallArgument a;
  a.argument = PersistentArgument::Dynamic;
  return a;
}

class PersistentCalls : public ::testing::Test {
 protected:
  engine::Engine engine;
  CountdownProbe* probe = engine::GameObject::create("probe")->addComponent<CountdownProbe>();

  // Leaves the single `argument` field at its default; the list is what carries the values.
  PersistentCall call(const char* method, std::vector<PersistentCallArgument> args) {
    PersistentCall c;
    c.target.reset(probe);
    c.methodName = method;
    c.arguments = std::move(args);
    return c;
  }
};

TEST(MethodRegistry, OperationsListTheirArgumentKinds) {
  const engine::TypeInfo* t = engine::TypeRegistry::instance().find("CountdownProbe");
  ASSERT_NE(t, nullptr);
  using K = engine::MethodArgKind;
  struct Case {
    const char* method;
    std::vector<K> kinds;
  } cases[] = {
      {"timerStartForCar", {K::Bool, K::Float}},
      {"label", {K::Int, K::String, K::Object}},
      {"single", {K::Float}},
  };
  for (const Case& c : cases) {
    const engine::MethodInfo* m = t->findMethod(c.method);
    ASSERT_NE(m, nullptr) << c.method;
    EXPECT_EQ(m->args, c.kinds) << c.method;
    EXPECT_EQ(m->arg, c.kinds.front()) << c.method << ": the first argument's kind";
  }
}

// The lenient rows: Int 0 and Int 45 become false and 45.0f, and a missing float becomes 0.
TEST_F(PersistentCalls, ArgumentListsReachTheOperation) {
  auto* someone = engine::GameObject::create("Someone");
  PersistentCallArgument who;
  who.argument = PersistentArgument::Object;
  who.objectArgument.reset(someone);
  struct Case {
    const char* what;
    PersistentCall call;
    std::string expected;
  } cases[] = {
      {"both given", call("timerStartForCar", {arg(true), arg(90.0f)}),
       "timerStartForCar true 90.000000"},
      {"kinds converted", call("timerStartForCar", {arg(0), arg(45)}),
       "timerStartForCar false 45.000000"},
      {"a missing last argument takes its default", call("timerStartForCar", {arg(true)}),
       "timerStartForCar true 0.000000"},
      {"three kinds", call("label", {arg(2), arg("Go"), who}), "label 2 Go Someone"},
      {"a list of one for a single-argument operation", call("single", {arg(1.5f)}),
       "single 1.500000"},
  };
  for (const Case& c : cases) {
    probe->calls.clear();
    // The empty MethodArg is the event's value, which no row uses because none has a Dynamic slot.
    EXPECT_TRUE(c.call.invoke(MethodArg{})) << c.what;
    EXPECT_EQ(probe->calls, std::vector<std::string>{c.expected}) << c.what;
  }
}

// A scene names objects; an operation that takes one of the object's components gets it, and
// an object without such a component passes none.
TEST_F(PersistentCalls, ObjectsReachOperationsTakingTheirComponents) {
  // This object has a Transform but no CountdownProbe, so the same argument gives point() a
  // pointer and follow() null.
  auto* goal = engine::GameObject::create("Goal");
  auto* other = engine::GameObject::create("OtherProbe");
  other->addComponent<CountdownProbe>();
  auto objectArg = [](engine::GameObject* g) {
    PersistentCallArgument a;
    a.argument = PersistentArgument::Object;
    a.objectArgument.reset(g);
    return a;
  };
  struct Case {
    const char* what;
    PersistentCall call;
    std::string expected;
  } cases[] = {
      {"an object's transform", call("point", {objectArg(goal), arg(true)}), "point Goal shown"},
      {"no object", call("point", {PersistentCallArgument{}, arg(false)}), "point none hidden"},
      {"an object's component", call("follow", {objectArg(other)}), "follow OtherProbe"},
      {"an object without that component", call("follow", {objectArg(goal)}), "follow none"},
  };
  for (const Case& c : cases) {
    probe->calls.clear();
    // A null pointer is a valid argument: invoke() still reports true and the probe records
    // "none".
    EXPECT_TRUE(c.call.invoke(MethodArg{})) << c.what;
    EXPECT_EQ(probe->calls, std::vector<std::string>{c.expected}) << c.what;
  }
  // The single-argument wiring passes the object the same way.
  PersistentCall one;
  // Wired through `argument` and `objectArgument`, with the `arguments` list left empty.
  one.target.reset(probe);
  one.methodName = "follow";
  one.argument = PersistentArgument::Object;
  one.objectArgument.reset(other);
  probe->calls.clear();
  EXPECT_TRUE(one.invoke(MethodArg{}));
  EXPECT_EQ(probe->calls, std::vector<std::string>{"follow OtherProbe"});
}

TEST_F(PersistentCalls, SingleArgumentCallsKeepWorking) {
  PersistentCall one;
  one.target.reset(probe);
  one.methodName = "single";
  one.argument = PersistentArgument::Float;
  one.floatArgument = 2.5f;
  EXPECT_TRUE(one.invoke(MethodArg{}));
  // A one-argument wiring of a two-argument operation: the rest take their defaults.
  PersistentCall first = one;
  // The copy still has 2.5 in `floatArgument`, but `argument` now selects the bool. The total
  // comes out as 0.000000, so the leftover is not passed as the second argument.
  first.methodName = "timerStartForCar";
  first.argument = PersistentArgument::Bool;
  first.boolArgument = true;
  EXPECT_TRUE(first.invoke(MethodArg{}));
  EXPECT_EQ(probe->calls,
            (std::vector<std::string>{"single 2.500000", "timerStartForCar true 0.000000"}));
}

TEST_F(PersistentCalls, ToObjectsAndMissingOperations) {
  PersistentCall toObject = call("timerStartForCar", {arg(true), arg(30.0f)});
  // With no component target, the call goes to a GameObject and finds the operation on one of its
  // components.
  toObject.target.reset();
  toObject.targetObject.reset(&probe->gameObject());
  EXPECT_TRUE(toObject.invoke(MethodArg{}));
  EXPECT_EQ(probe->calls, std::vector<std::string>{"timerStartForCar true 30.000000"});

  engine::LogCapture log;
  // An unknown name makes invoke() return false, unlike a surplus argument, which is only logged.
  EXPECT_FALSE(call("noSuchOperation", {arg(true), arg(1.0f)}).invoke(MethodArg{}));
  EXPECT_TRUE(log.contains("No operation noSuchOperation"));
  // More arguments than the operation takes: it runs with the ones it has, and the log says so.
  EXPECT_TRUE(call("single", {arg(1.0f), arg(2.0f)}).invoke(MethodArg{}));
  EXPECT_EQ(probe->calls.back(), "single 1.000000");
  EXPECT_TRUE(log.contains("single on probe takes 1 arguments, the scene gives 2"));
}

TEST_F(PersistentCalls, DynamicArgumentsTakeTheEventsValue) {
  auto* canvas = skyway_test::makeCanvas();
  auto* slider = skyway_test::makeBox("slider", *canvas, {0, 0}, {100, 20})
                     ->gameObject()
                     .addComponent<engine::Slider>();
  // The first slot stays the stored true while the second takes the slider's new value, 0.75.
  slider->onValueChanged.persistentCalls.push_back(
      call("timerStartForCar", {arg(true), dynamic()}));
  slider->setValue(0.75f);
  EXPECT_EQ(probe->calls, std::vector<std::string>{"timerStartForCar true 0.750000"});
}

// Builds a scene file in a fresh engine, clicks the screen's centre, expects the countdown to
// have started as wired, and returns the scene written back.
std::string loadClickAndWrite(const std::string& text) {
  engine::Engine e;
  std::string error;
  auto file = engine::SceneFile::parse(text, "scene", error);
  EXPECT_TRUE(file) << error;
  // EXPECT_TRUE does not stop the function, and ASSERT_TRUE cannot be used where a value is
  // returned, so this return keeps a null `file` from being used.
  if (!file) return {};
  auto result = file->build(e.activeScene());
  EXPECT_TRUE(result.ok()) << result.error;
  auto* manager = e.findObject("Manager")->getComponent<CountdownProbe>();
  // The 200 x 100 button sits in the middle of the screen, so this point hits it.
  e.service<engine::EventSystem>().click({640, 360});
  EXPECT_EQ(manager->calls, std::vector<std::string>{"timerStartForCar true 90.000000"});
  std::string written;
  EXPECT_TRUE(engine::SceneFile::write(e.activeScene(), written, error)) << error;
  return written;
}

// A button in a scene file wired to a two-argument operation: read, clicked, written and read
// back with the same argument list.
TEST_F(PersistentCalls, SceneFilesCarryTheArgumentList) {
  // `ref` 20 names the component with `id` 20, which appears later in the file, so a reference may
  // point forward.
  const char* scene = R"({"objects": [
    {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"id": 1, "name": "StartButton", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [200, 100]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": {"persistentCalls": [
          {"target": {"ref": 20}, "methodName": "timerStartForCar", "arguments": [
            {"argument": "Bool", "boolArgument": true},
            {"argument": "Float", "floatArgument": 90}]}]}}}]}]},
    {"name": "Manager", "components": [{"type": "CountdownProbe", "id": 20}]}
  ]})";
  const std::string written = loadClickAndWrite(scene);
  EXPECT_NE(written.find("\"arguments\""), std::string::npos);
  // The second pass loads what the first one wrote, clicks it and writes again. Comparing the two
  // written texts, not `scene`, keeps the layout of the text above out of the test.
  EXPECT_EQ(loadClickAndWrite(written), written) << "the written file reads back the same";
}

}  // namespace
