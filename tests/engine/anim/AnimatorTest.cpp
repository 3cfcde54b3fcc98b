/*
 * Drives an animator by hand: a test sets parameters or calls Play, steps a real engine in small
 * fixed frames, then reads back the state name and the normalised time, which is seconds played
 * divided by the state's length. Most cases share one fixture, whose object carries an Animator
 * running a two-layer controller parsed from JSON and a probe that logs the animation events it
 * receives. A parameter change takes effect on the next engine step, so the number of steps before
 * a check matters. The remaining tests give the controller parser broken text and load controller
 * files through the asset library.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// A hundred steps make one second, so expected times follow from frame counts: 50 frames in a 2 s
// state add 0.25.
constexpr float kFrame = 0.01f;

// Records animation events that reach the object.
struct EventProbe : engine::Component {
  std::vector<std::string> calls;
  std::vector<float> times;  // normalised time of layer 0 when each call arrived
  // Each method takes a different argument: Hit gets the event's "int" field and Say its "string"
  // field.
  void Step() { record("Step"); }
  void Hit(int n) { record("Hit:" + std::to_string(n)); }
  void Say(std::string s) { record("Say:" + s); }
  // Both lists grow together, so entry i of one belongs to entry i of the other. The time is read
  // during the call, and the object must carry an Animator because the pointer is used unchecked.
  void record(std::string s) {
    calls.push_back(std::move(s));
    times.push_back(
        getComponent<engine::Animator>()->getCurrentAnimatorStateInfo(0).normalizedTime);
  }
};

// Expected values throughout the fixture tests come from the lengths and thresholds here, so
// changing one moves them. Only Walk to Idle has a duration and blends; the other transitions
// switch within one step. GetIn lists its events out of time order, and the second layer names no
// default state, so it starts in its first.
const char* kController = R"({
  "parameters": [
    {"name": "Speed", "type": "float", "default": 0},
    {"name": "Drive", "type": "bool"},
    {"name": "Dead", "type": "trigger"},
    {"name": "Status", "type": "int", "default": 0},
    {"name": "WalkRate", "type": "float", "default": 1}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 2.0, "loop": true},
      {"name": "Walk", "length": 1.0, "loop": true, "speedParameter": "WalkRate",
       "events": [{"time": 0.25, "function": "Step"}]},
      {"name": "GetIn", "length": 1.0,
       "events": [{"time": 0.5, "function": "Hit", "int": 7}, {"time": 0.0, "function": "Say", "string": "go"}]},
      {"name": "Seated", "length": 4.0, "loop": true},
      {"name": "Die", "length": 0.5}
    ],
    "transitions": [
      {"from": "Any State", "to": "Die", "conditions": [{"mode": "If", "parameter": "Dead"}]},
      {"from": "Idle", "to": "Walk", "conditions": [{"mode": "Greater", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Walk", "to": "Idle", "duration": 0.2, "conditions": [{"mode": "Less", "parameter": "Speed", "threshold": 0.1}]},
      {"from": "Idle", "to": "GetIn", "conditions": [{"mode": "If", "parameter": "Drive"}, {"mode": "Equals", "parameter": "Status", "threshold": 1}]},
      {"from": "GetIn", "to": "Seated", "hasExitTime": true, "exitTime": 1.0},
      {"from": "Seated", "to": "Idle", "hasExitTime": true, "exitTime": 0.5, "conditions": [{"mode": "IfNot", "parameter": "Drive"}]}
    ]
  }, {
    "name": "Upper", "weight": 0.5,
    "states": [{"name": "Aim", "length": 1.0, "loop": true}]
  }]
})";

// Members initialise in the order they are declared: the engine has to exist before the object is
// created, and the object before its components are added.
struct AnimatorTest : ::testing::Test {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::create("pedestrian");
  engine::Animator* animator = go->addComponent<engine::Animator>();
  EventProbe* probe = go->addComponent<EventProbe>();

  AnimatorTest() {
    std::string error;
    animator->controller = engine::AnimatorController::fromJson(kController, error);
    // An ASSERT can't be used in a constructor, so a controller that fails to parse is reported
    // here and the test goes on.
    EXPECT_TRUE(animator->controller) << error;
  }
  // During a blend this is still the state being left, not the one being entered.
  std::string state(int layer = 0) { return animator->getCurrentAnimatorStateInfo(layer).name; }
  float t(int layer = 0) { return animator->getCurrentAnimatorStateInfo(layer).normalizedTime; }
};

TEST_F(AnimatorTest, StartsInDefaultStatesWithDefaults) {
  // No frame has run yet: assigning the controller is enough for the default states and values to
  // be readable.
  EXPECT_EQ(state(0), "Idle");
  EXPECT_EQ(state(1), "Aim");
  EXPECT_EQ(animator->layerCount(), 2);
  EXPECT_EQ(animator->getLayerIndex("Upper"), 1);
  EXPECT_FLOAT_EQ(animator->getLayerWeight(1), 0.5f);
  EXPECT_FLOAT_EQ(animator->getFloat("WalkRate"), 1.0f);
  EXPECT_FALSE(animator->getBool("Drive"));
  EXPECT_TRUE(animator->getCurrentAnimatorStateInfo(0).isName("Idle"));
  EXPECT_FALSE(animator->getCurrentAnimatorStateInfo(0).isName("Walk"));
}

TEST_F(AnimatorTest, NormalizedTimeCountsPassesAndFollowsSpeeds) {
  engine.run(300, kFrame);  // 3 s on a 2 s loop
  // Three seconds are one and a half passes of the 2 s Idle, and three passes of the 1 s Aim on
  // the other layer.
  EXPECT_NEAR(t(0), 1.5f, 1e-3f);
  EXPECT_NEAR(t(1), 3.0f, 1e-3f);
  animator->speed = 2;
  engine.run(50, kFrame);
  // Half a second at double speed plays 1 s, which is half a pass of Idle: 1.5 + 0.5.
  EXPECT_NEAR(t(0), 2.0f, 1e-3f);
  animator->speed = 1;
  animator->setFloat("Speed", 1);
  animator->setFloat("WalkRate", 0.5f);
  engine.step(kFrame);  // enters Walk at 0
  engine.run(100, kFrame);
  EXPECT_EQ(state(), "Walk");
  // One second at a rate of 0.5 plays half of the 1 s Walk. The step that entered Walk adds
  // nothing to its time.
  EXPECT_NEAR(t(), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, ScaledTimeStopsAtTimeScaleZeroUnlessUnscaled) {
  engine::Time::setTimeScale(0);
  engine.run(100, kFrame);
  EXPECT_EQ(t(), 0.0f);
  animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  engine.run(100, kFrame);
  // One second of the 2 s state. The hundred frames spent at scale zero are not made up after the
  // switch.
  EXPECT_NEAR(t(), 0.5f, 1e-3f);
  // The scale is set through a static function and not on this engine, so it is put back for
  // whatever runs next.
  engine::Time::setTimeScale(1);
}

TEST_F(AnimatorTest, FloatConditionsMoveBetweenStatesWithABlend) {
  animator->setFloat("Speed", 0.05f);
  engine.step(kFrame);
  EXPECT_EQ(state(), "Idle");  // 0.05 is not greater than 0.1
  animator->setFloat("Speed", 0.5f);
  engine.step(kFrame);
  EXPECT_EQ(state(), "Walk");
  // This transition has no duration, so it begins and ends within the same step.
  EXPECT_FALSE(animator->isInTransition(0));
  animator->setFloat("Speed", 0);
  engine.step(kFrame);
  EXPECT_TRUE(animator->isInTransition(0));
  EXPECT_EQ(state(), "Walk");  // the source stays current while blending
  EXPECT_EQ(animator->getNextAnimatorStateInfo(0).name, "Idle");
  // The step that starts the blend doesn't count towards it: 19 frames leave it at 0.19 s and the
  // next one completes the 0.2 s.
  engine.run(19, kFrame);
  EXPECT_TRUE(animator->isInTransition(0));
  engine.step(kFrame);  // 0.2 s blend done
  EXPECT_FALSE(animator->isInTransition(0));
  EXPECT_EQ(state(), "Idle");
  EXPECT_NEAR(t(), 0.2f / 2.0f, 1e-3f);  // the target ran during the blend
}

TEST_F(AnimatorTest, BoolAndIntConditionsAndExitTimes) {
  animator->setBool("Drive", true);
  engine.step(kFrame);
  EXPECT_EQ(state(), "Idle");  // Status must equal 1 as well
  animator->setInteger("Status", 1);
  engine.step(kFrame);
  EXPECT_EQ(state(), "GetIn");
  // GetIn was entered at time 0, so 99 frames bring it to 0.99, one frame short of its exit time.
  engine.run(99, kFrame);
  EXPECT_EQ(state(), "GetIn");
  EXPECT_NEAR(t(), 0.99f, 1e-3f);
  engine.step(kFrame);  // reaches the exit time 1.0
  EXPECT_EQ(state(), "Seated");
  // This is one full pass of the 4 s state. It crosses 0.5 while the condition fails, and both
  // have to hold at once for the transition to fire.
  engine.run(400, kFrame);
  EXPECT_EQ(state(), "Seated");  // Drive still true
  animator->setBool("Drive", false);
  // Seated leaves only when a pass crosses 0.5: now at 1.0, so at 1.5, 2 s later.
  engine.run(199, kFrame);
  EXPECT_EQ(state(), "Seated");
  engine.step(kFrame);
  EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, NonLoopingStateKeepsCountingPastOne) {
  animator->Play("Die");
  engine.run(150, kFrame);
  EXPECT_EQ(state(), "Die");
  // 1.5 s in a 0.5 s state is three lengths. The state doesn't loop, yet the count is not held at
  // 1.
  EXPECT_NEAR(t(), 3.0f, 1e-3f);
}

TEST_F(AnimatorTest, TriggerFiresOnceAndIsConsumed) {
  animator->setTrigger("Dead");
  engine.step(kFrame);
  EXPECT_EQ(state(), "Die");
  // Idle is forced back so that a trigger still set would show: the transition from any state
  // would lead to Die again.
  animator->Play("Idle");
  engine.run(10, kFrame);
  EXPECT_EQ(state(), "Idle");  // consumed: no second death
  animator->setTrigger("Dead");
  // Setting and resetting between two steps leaves nothing for the next step to see.
  animator->resetTrigger("Dead");
  engine.step(kFrame);
  EXPECT_EQ(state(), "Idle");
}

// One name driven both ways: a bool call on a trigger sets or resets it, and the transition
// still consumes it, so a reaction "set as a bool" plays once instead of forever.
TEST_F(AnimatorTest, BoolCallsOnATriggerSetResetAndReadIt) {
  // Captures from here to the end of the test, so the count at the bottom covers every bool call
  // made on the trigger.
  engine::LogCapture log;
  animator->setBool("Dead", true);
  EXPECT_TRUE(animator->getBool("Dead"));
  animator->setBool("Dead", false);
  EXPECT_FALSE(animator->getBool("Dead"));
  engine.step(kFrame);
  EXPECT_EQ(state(), "Idle");  // reset before any transition saw it

  animator->setBool("Dead", true);
  engine.step(kFrame);
  EXPECT_EQ(state(), "Die");
  EXPECT_FALSE(animator->getBool("Dead"));  // consumed like a trigger
  animator->Play("Idle");
  engine.run(10, kFrame);
  EXPECT_EQ(state(), "Idle");  // no second reaction from the one set

  animator->setTrigger("Dead");
  EXPECT_TRUE(animator->getBool("Dead"));  // a trigger set as a trigger reads as set
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 0);
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionUsesIt) {
  // A disabled animator evaluates no transitions, so the trigger outlasts ten frames. It is
  // cleared by being used, not by a frame ending.
  animator->setEnabled(false);
  animator->setTrigger("Dead");
  engine.run(10, kFrame);
  animator->setEnabled(true);
  engine.step(kFrame);
  EXPECT_EQ(state(), "Die");
}

TEST_F(AnimatorTest, PlayWithNormalizedStartAndKeepTime) {
  animator->Play("GetIn", 0, 0.9f);
  EXPECT_EQ(state(), "GetIn");  // at once
  EXPECT_FLOAT_EQ(t(), 0.9f);
  // From 0.9, nine frames reach 0.99 in the 1 s state; the tenth reaches the exit time.
  engine.run(9, kFrame);
  EXPECT_EQ(state(), "GetIn");
  engine.step(kFrame);
  EXPECT_EQ(state(), "Seated");
  engine.run(100, kFrame);
  animator->Play("Seated");  // same state: time kept
  // One second of the 4 s state has passed since it was entered, and a Play without a start time
  // leaves that alone.
  EXPECT_NEAR(t(), 0.25f, 1e-3f);
  animator->Play("Seated", 0, 0);  // restart
  EXPECT_EQ(t(), 0.0f);
  // Layer -1 means the state is looked up across the layers, so the caller needn't know where Aim
  // lives.
  animator->Play("Aim", -1, 0.5f);  // found on the second layer
  EXPECT_FLOAT_EQ(t(1), 0.5f);
}

TEST_F(AnimatorTest, CrossFadeBlendsForTheGivenSeconds) {
  animator->crossFade("Walk", 0.5f);
  EXPECT_TRUE(animator->isInTransition(0));
  // The blend starts with the call itself, so the first frame already counts and frame 50
  // completes the 0.5 s.
  engine.run(49, kFrame);
  EXPECT_TRUE(animator->isInTransition(0));
  engine.step(kFrame);
  EXPECT_EQ(state(), "Walk");
  // Walk was already playing during the blend, so it has run 0.5 s of its 1 s when it becomes
  // current.
  EXPECT_NEAR(t(), 0.5f, 1e-3f);
}

TEST_F(AnimatorTest, EventsFireOncePerPassAtTheirTime) {
  animator->setFloat("Speed", 1);
  engine.step(kFrame);
  ASSERT_EQ(state(), "Walk");
  engine.run(300, kFrame);  // 3 passes of 1 s: 0.25, 1.25, 2.25
  std::vector<std::string> expected(3, "Step");
  EXPECT_EQ(probe->calls, expected);
  for (size_t i = 0; i < probe->times.size(); ++i)
    EXPECT_NEAR(probe->times[i], 0.25f + static_cast<float>(i), 0.011f) << i;
}

TEST_F(AnimatorTest, EventsOnAOneShotStateFireOnceWithArguments) {
  animator->Play("GetIn", 0, 0);
  engine.run(300, kFrame);
  // Calls arrive in time order although the controller lists Hit first, and an event at exactly 0
  // fires when the state starts there.
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Say:go", "Hit:7"}));
  probe->calls.clear();
  animator->Play("GetIn", 0, 0.6f);  // starting past an event skips it
  // Thirty frames take it from 0.6 to 0.9, so it is still in GetIn and no other state has had a
  // turn.
  engine.run(30, kFrame);
  EXPECT_EQ(probe->calls, std::vector<std::string>{});
}

TEST_F(AnimatorTest, EventsOnAFastLoopFireEveryPassInOneFrame) {
  animator->setFloat("Speed", 1);
  animator->setFloat("WalkRate", 1);
  engine.step(kFrame);
  animator->speed = 10;
  // 0.3 s at speed 10 plays 3 s of the 1 s loop, crossing 0.25, 1.25 and 2.25. Each crossing needs
  // its own call.
  engine.step(0.3f);  // 3 passes in one frame
  EXPECT_EQ(probe->calls.size(), 3u);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnceAndAreIgnored) {
  engine::LogCapture log;
  animator->setFloat("Nope", 1);
  animator->setFloat("Nope", 2);
  EXPECT_EQ(animator->getFloat("Nope"), 0.0f);
  animator->setTrigger("Drive");  // a bool, not a trigger
  animator->Play("Nowhere");
  animator->Play("Nowhere");
  // One warning for "Nope" although it is used three times, one for the bool used as a trigger and
  // one for "Nowhere", played twice.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 3);
  EXPECT_FALSE(animator->getBool("Drive"));
  EXPECT_EQ(state(), "Idle");
}

TEST_F(AnimatorTest, NoControllerDoesNothing) {
  auto* bare = engine::GameObject::create("bare")->addComponent<engine::Animator>();
  engine::LogCapture log;
  engine.run(5, kFrame);
  EXPECT_EQ(bare->getCurrentAnimatorStateInfo(0).name, "");
  EXPECT_FALSE(bare->isInTransition(0));
  bare->setBool("x", true);
  // The single warning comes from setBool. Five frames and the queries without a controller log
  // nothing.
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST_F(AnimatorTest, BoneTransformsByMapping) {
  auto* hips = engine::GameObject::create("Hips");
  hips->transform().setParent(&go->transform(), false);
  auto* head = engine::GameObject::create("Head");
  head->transform().setParent(&hips->transform(), false);
  // Paths start below the animator's own object. Spine is mapped to a path with no object and
  // LeftFoot isn't mapped at all; both give null.
  animator->bones = {{engine::HumanBodyBones::Hips, "Hips"},
                     {engine::HumanBodyBones::Head, "Hips/Head"},
                     {engine::HumanBodyBones::Spine, "Hips/Missing"}};
  EXPECT_EQ(animator->getBoneTransform(engine::HumanBodyBones::Hips), &hips->transform());
  EXPECT_EQ(animator->getBoneTransform(engine::HumanBodyBones::Head), &head->transform());
  EXPECT_EQ(animator->getBoneTransform(engine::HumanBodyBones::Spine), nullptr);
  EXPECT_EQ(animator->getBoneTransform(engine::HumanBodyBones::LeftFoot), nullptr);
}

// The error is a fragment to look for inside the full message, so the parser may add where the
// problem lies.
struct BadController {
  const char* what;
  const char* json;
  const char* error;
};

TEST(AnimatorController, RejectsBrokenDescriptions) {
  // Each text is broken in one way and otherwise kept minimal, so the message can only come from
  // the rule under test.
  const BadController cases[] = {
      {"not json", "{", "not valid JSON"},
      {"no layers", R"({"parameters": []})", "no layers"},
      {"no states", R"({"layers": [{"name": "L"}]})", "has no states"},
      {"bad type",
       R"({"parameters": [{"name": "a", "type": "vec"}], "layers": [{"states": [{"name": "S"}]}]})",
       "unknown parameter type"},
      {"unknown target",
       R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T", "hasExitTime": true}]}]})",
       "unknown state 'T'"},
      {"mode on wrong kind",
       R"({"parameters": [{"name": "f"}], "layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S", "conditions": [{"mode": "If", "parameter": "f"}]}]}]})",
       "does not apply"},
      {"never fires",
       R"({"layers": [{"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "S"}]}]})",
       "neither exit time nor conditions"},
      {"zero length", R"({"layers": [{"states": [{"name": "S", "length": 0}]}]})",
       "positive length"},
      {"length text", R"({"layers": [{"states": [{"name": "S", "length": "1"}]}]})",
       "must be a number"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so text left over from an earlier case can't satisfy this one.
    std::string error;
    EXPECT_FALSE(engine::AnimatorController::fromJson(c.json, error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace

// Events name their function as text, and these entries tie the text to the member functions. The
// strings must match the "function" values in the controller.
SKYWAY_REGISTER(EventProbe)
    .method("Step", &EventProbe::Step)
    .method("Hit", &EventProbe::Hit)
    .method("Say", &EventProbe::Say);

namespace {

TEST(AnimatorController, LoadsFromTheContentFolderByItsTwoPartExtension) {
  auto dir = std::filesystem::temp_directory_path() / "skyway_controller_test";
  std::filesystem::create_directories(dir / "anim");
  std::ofstream(dir / "anim" / "door.controller.json") << kController;
  std::ofstream(dir / "anim" / "broken.controller.json") << R"({"layers": []})";
  auto& lib = engine::AssetLibrary::instance();
  // The library is one shared instance, so the old root is kept and put back before the first
  // ASSERT, which would leave the function early.
  const std::string oldRoot = lib.root();
  lib.setRoot(dir.string());
  std::string error;
  // The cast gives null if the library loaded the file as another kind of asset, so the check
  // below also covers the choice of loader.
  auto c = std::dynamic_pointer_cast<engine::AnimatorController>(
      lib.load("anim/door.controller.json", error));
  // This load comes last, so the error text checked at the end belongs to the broken file.
  auto broken = lib.load("anim/broken.controller.json", error);
  lib.setRoot(oldRoot);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->layers.size(), 2u);
  EXPECT_EQ(c->parameters.size(), 5u);
  EXPECT_FALSE(broken);
  EXPECT_NE(error.find("no layers"), std::string::npos) << error;
}

}  // namespace
