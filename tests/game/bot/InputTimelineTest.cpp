/*
 * Checks how timeline text is parsed, refused, converted to frames, written back and checked for
 * names. Most tests are tables: a row holds an input and its expected result, and its values are
 * handed to a TEST_P. Parsing needs no engine; checkNames is a separate later step because it
 * compares names with a live InputSystem. Errors come back through a string that starts with the
 * file name.
 */
#include "game/bot/InputTimeline.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace {

using bot::InputEventType;
using bot::InputTimeline;

// The file name is only a label for the messages; no file is read. Expected texts below rely on it
// being "play.json".
std::optional<InputTimeline> parse(const std::string& text, std::string& error) {
  return InputTimeline::parse(text, "play.json", error);
}

struct BadCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores, as GoogleTest requires.
  const char* name;
  const char* text;
  // Pieces of the message rather than the whole of it, so its wording may change around them.
  std::vector<const char*> mentions;  // each must appear in the one error line
};

class BadTimeline : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadTimeline, IsRefusedWithOneLineNamingTheFileAndTheEntry) {
  const BadCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(parse(c.text, error).has_value());
  // Searching backwards from position 0 can match only at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(error.rfind("play.json: ", 0), 0u) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  for (const char* m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
}

// Entries are numbered from 0, so events[1] blames the second one. BackwardsTimeAfterFrame shows
// that order is judged by time and not by the resulting frame: at 0.5 s a frame, frame 3 starts at
// 1.0 s, and 0.75 s would round up to that same frame, yet it is refused because it lies before
// 1.0 s. The finger cases need the parser to remember which fingers are down from one entry to the
// next.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadTimeline,
    ::testing::Values(
        BadCase{"NotJson", R"({"events": [ {"frame": 1, )", {"not JSON"}},
        BadCase{"PlainText", "press w for a while", {"not JSON"}},
        BadCase{"UnknownKey",
                R"([{"frame": 1, "type": "keyDown", "key": "w"},
                    {"frame": 2, "type": "keyDown", "key": "wq"}])",
                {"events[1]", "unknown key \"wq\""}},
        BadCase{"UnknownMouseButton",
                R"([{"frame": 1, "type": "mouseDown", "button": 9}])",
                {"events[0]", "\"button\" must be 0 to 6"}},
        BadCase{"UnknownType",
                R"([{"frame": 1, "type": "keyPress", "key": "w"}])",
                {"events[0]", "unknown type \"keyPress\""}},
        BadCase{"BackwardsInFrames",
                R"([{"frame": 9, "type": "keyDown", "key": "w"},
                    {"frame": 5, "type": "keyUp", "key": "w"}])",
                {"events[1]", "goes back in time", "frame 5", "events[0] at frame 9"}},
        BadCase{"BackwardsTimeAfterFrame",
                R"({"frameTime": 0.5, "events": [
                    {"frame": 3, "type": "keyDown", "key": "w"},
                    {"time": 0.75, "type": "keyUp", "key": "w"}]})",
                {"events[1]", "goes back in time", "time 0.75"}},
        BadCase{"NegativeTime",
                R"([{"time": -1, "type": "keyDown", "key": "a"}])",
                {"events[0]", "negative"}},
        BadCase{"FrameZero",
                R"([{"frame": 0, "type": "keyDown", "key": "a"}])",
                {"events[0]", "\"frame\" must be 1 to"}},
        BadCase{"FrameAndTime",
                R"([{"frame": 2, "time": 1, "type": "keyDown", "key": "a"}])",
                {"events[0]", "exactly one of \"frame\" and \"time\""}},
        BadCase{"NoWhen", R"([{"type": "keyDown", "key": "a"}])", {"events[0]", "exactly one"}},
        BadCase{"MissingKey",
                R"([{"frame": 1, "type": "keyUp"}])",
                {"events[0]", "\"keyUp\" needs \"key\""}},
        BadCase{"MisspeltField",
                R"([{"frame": 1, "type": "axis", "name": "Vertical",
                                      "valeu": 1}])",
                {"events[0]", "takes no field \"valeu\""}},
        BadCase{"TouchWithoutPlace",
                R"([{"frame": 1, "type": "touchBegin", "finger": 0}])",
                {"events[0]", "needs \"at\" or \"on\""}},
        BadCase{"AtAndOn",
                R"([{"frame": 1, "type": "touchBegin", "at": [1, 2], "on": "Fire"}])",
                {"events[0]", "not both"}},
        BadCase{"PointNotAPair",
                R"([{"frame": 1, "type": "mouseMove", "at": [1]}])",
                {"events[0]", "pair of numbers"}},
        BadCase{"FingerNotDown",
                R"([{"frame": 1, "type": "touchEnd", "finger": 3}])",
                {"events[0]", "finger 3 is not down"}},
        BadCase{"FingerAlreadyDown",
                R"([{"frame": 1, "type": "touchBegin", "finger": 0, "at": [5, 5]},
                    {"frame": 2, "type": "touchBegin", "finger": 0, "at": [6, 6]}])",
                {"events[1]", "finger 0 is already down"}},
        BadCase{"EventsNotAList", R"({"events": {"frame": 1}})", {"must be a list"}},
        BadCase{"UnknownTopField", R"({"event": []})", {"unknown field \"event\""}},
        BadCase{
            "BadFrameTime", R"({"frameTime": 0, "events": []})", {"frameTime", "must be above 0"}},
        BadCase{"ClickWithoutTarget",
                R"([{"frame": 1, "type": "click"}])",
                {"events[0]", "\"click\" needs \"on\""}},
        BadCase{"EntryNotAnObject",
                R"([{"frame": 1, "type": "keyDown", "key": "a"}, 7])",
                {"events[1]", "must be an object"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputTimeline, AMissingFileIsNamed) {
  std::string error;
  EXPECT_FALSE(InputTimeline::load("/nonexistent/dir/play.json", error));
  // The full path given to load takes the place that the label has in parse errors.
  EXPECT_EQ(error, "/nonexistent/dir/play.json: cannot read the file");
}

struct TimeCase {
  double time;
  float frameTime;
  // Counted from 1: frame 1 starts at time 0.
  int frame;
};

class TimeToFrame : public ::testing::TestWithParam<TimeCase> {};

// An entry at time t is fed before the first frame that starts at or after t.
TEST_P(TimeToFrame, FallsOnTheFirstFrameStartingThen) {
  const TimeCase& c = GetParam();
  std::string error;
  // Doubled braces are fmt's escape for a literal one; the two single pairs take the frame time
  // and the entry's time.
  auto t = parse(fmt::format(R"({{"frameTime": {}, "events": [
                                   {{"time": {}, "type": "keyDown", "key": "w"}}]}})",
                             c.frameTime, c.time),
                 error);
  ASSERT_TRUE(t) << error;
  EXPECT_EQ(t->entries.at(0).frame, c.frame);
}

// The frame is the time divided by the frame time, rounded up, plus 1. So 0.5 s at 60 frames a
// second is 30 whole frames and gives 31, while 0.501 s is 30.06, rounds up to 31 and gives 32. At
// 0.25 s a frame, 1.0 s gives 5 and 1.1 s gives 6.
INSTANTIATE_TEST_SUITE_P(Cases, TimeToFrame,
                         ::testing::Values(TimeCase{0.0, 1.0f / 60, 1},
                                           TimeCase{0.5, 1.0f / 60, 31},
                                           TimeCase{0.501, 1.0f / 60, 32}, TimeCase{1.0, 0.25f, 5},
                                           TimeCase{1.1, 0.25f, 6}));

TEST(InputTimeline, ReadsEveryKindAndWritesItBack) {
  // Mixes "time" with "frame" on purpose: the touch at 0.1 s has to fit between frames 3 and 7. It
  // also leaves out the button of mouseUp, which must still parse.
  const char* text = R"({"frameTime": 0.02, "declare": {"axes": ["Left Trigger"],
                                                        "buttons": ["pad a"]},
    "events": [
      {"frame": 1, "type": "keyDown", "key": "left shift"},
      {"frame": 1, "type": "mouseMove", "at": [10.5, 20]},
      {"frame": 2, "type": "mouseDown", "button": 1, "on": "Panel"},
      {"frame": 2, "type": "mouseUp"},
      {"frame": 3, "type": "scroll", "delta": [0, -2]},
      {"time": 0.1, "type": "touchBegin", "finger": 2, "at": [100, 50]},
      {"frame": 7, "type": "touchMove", "finger": 2, "on": "Stick"},
      {"frame": 8, "type": "touchEnd", "finger": 2},
      {"frame": 8, "type": "axis", "name": "Left Trigger", "value": -0.25},
      {"frame": 9, "type": "buttonDown", "name": "pad a"},
      {"frame": 10, "type": "buttonUp", "name": "pad a"},
      {"frame": 11, "type": "click", "on": "PlayButton"},
      {"frame": 11, "type": "keyUp", "key": "left shift"}]})";
  std::string error;
  auto t = parse(text, error);
  ASSERT_TRUE(t) << error;
  // An assertion that stops the test, since the lines below index into the entries.
  ASSERT_EQ(t->entries.size(), 13u);
  EXPECT_EQ(t->entries[2].mouseButton, 1);
  EXPECT_EQ(t->entries[2].on, "Panel");
  EXPECT_EQ(t->entries[5].frame, 6);  // 0.1 s at 0.02 s a frame starts frame 6
  EXPECT_EQ(t->entries[5].finger, 2);
  EXPECT_EQ(t->entries[8].value, -0.25f);
  EXPECT_EQ(t->lastFrame(), 11);

  // The second parse uses another file name, so a failure message tells which of the two texts was
  // refused.
  auto again = InputTimeline::parse(t->toJson(), "copy.json", error);
  ASSERT_TRUE(again) << error << "\n" << t->toJson();
  // Compared exactly, so toJson must write enough digits for the same float to be read back.
  EXPECT_EQ(again->frameTime, t->frameTime);
  EXPECT_EQ(again->declaredAxes, t->declaredAxes);
  EXPECT_EQ(again->declaredButtons, t->declaredButtons);
  ASSERT_EQ(again->entries.size(), t->entries.size());
  for (size_t i = 0; i < t->entries.size(); ++i) {
    SCOPED_TRACE(i);
    // Every field listed is compared for every entry, including those its type does not use, so
    // defaults have to survive the trip too. A field added to the entries needs a line here, or
    // its loss would go unnoticed.
    const auto &a = t->entries[i], &b = again->entries[i];
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.mouseButton, b.mouseButton);
    EXPECT_EQ(a.finger, b.finger);
    EXPECT_EQ(a.at, b.at);
    EXPECT_EQ(a.on, b.on);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.value, b.value);
    EXPECT_EQ(a.delta, b.delta);
  }
}

struct NameCase {
  const char* name;
  // One event object, which the test places inside the list of a complete timeline.
  const char* events;
  // Compared as a whole, unlike the mentions of a BadCase, so a change in wording has to be made
  // here too.
  const char* error;  // empty: accepted
};

class TimelineNames : public ::testing::TestWithParam<NameCase> {};

// Axis and button names must be ones the game knows at the start, or declared by the file.
TEST_P(TimelineNames, AreCheckedAgainstTheInputSystem) {
  const NameCase& c = GetParam();
  engine::Engine engine;
  auto& input = engine.addService<engine::InputSystem>();
  // Registered before the check, which lets the PublishedButton row pass although the timeline
  // does not declare the name.
  auto published = input.virtualInput().registerButton("Crouch");
  std::string error;
  auto t =
      parse(fmt::format(R"({{"declare": {{"axes": ["Left Trigger"]}}, "events": [{}]}})", c.events),
            error);
  // Parsing must succeed even for the misspelt names: they are well formed, and refusing them is
  // left to checkNames.
  ASSERT_TRUE(t) << error;
  const bool ok = t->checkNames(input, error);
  if (*c.error == '\0') {
    EXPECT_TRUE(ok) << error;
  } else {
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
  }
}

// The accepted rows cover three sources of names: Vertical and Jump come with the input system,
// Crouch is registered by the test, and Left Trigger is declared in the timeline. The two refused
// names have none of these, and the message gives the entry's index, type and frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineNames,
    ::testing::Values(
        NameCase{"InputManagerAxis", R"({"frame": 1, "type": "axis", "name": "Vertical",
                                        "value": 1})",
                 ""},
        NameCase{"InputManagerButton", R"({"frame": 1, "type": "buttonDown", "name": "Jump"})", ""},
        NameCase{"PublishedButton", R"({"frame": 1, "type": "buttonUp", "name": "Crouch"})", ""},
        NameCase{"DeclaredAxis", R"({"frame": 1, "type": "axis", "name": "Left Trigger",
                                    "value": 1})",
                 ""},
        NameCase{"UnknownAxis", R"({"frame": 4, "type": "axis", "name": "Horizontl",
                                   "value": 1})",
                 "play.json: events[0] (axis at frame 4): unknown axis \"Horizontl\""},
        NameCase{"UnknownButton", R"({"frame": 2, "type": "buttonDown", "name": "Fire9"})",
                 "play.json: events[0] (buttonDown at frame 2): unknown button \"Fire9\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
