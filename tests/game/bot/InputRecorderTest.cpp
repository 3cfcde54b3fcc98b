/*
 * Checks that recorded live input, played back in a fresh engine, ends in the same state hash.
 * Session sends records through SdlInputFeeder, whose tap hands them to InputRecorder; replay()
 * parses the resulting JSON and drives an InputPlayer with it. The hashes are comparable only if
 * both sides build the same yard and run the same number of frames of the same length.
 */
#include "game/bot/InputRecorder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/render/SdlInputFeeder.h"
#include "game/bot/InputPlayer.h"
#include "game/bot/StateHash.h"
#include "tests/game/bot/BotTestScene.h"

namespace {

using engine::InputEventKind;
using engine::InputEventRecord;

InputEventRecord key(InputEventKind kind, const char* name) {
  return {kind, name};
}
InputEventRecord at(InputEventKind kind, float x, float y, long long touch = 0) {
  InputEventRecord r{kind, ""};
  r.position = {x, y};
  r.touchId = touch;
  return r;
}

// A session as the window would feed it: records between frames, through the feeder.
struct Session {
  // Members are initialised in this order, and the yard, feeder and recorder need the engine to
  // exist.
  engine::Engine engine;
  bottest::Yard yard;
  engine::SdlInputFeeder feeder{engine.addService<engine::InputSystem>()};
  bot::InputRecorder recorder{engine, bottest::kFrame};

  Session() : yard(bottest::buildYard(engine, 1, 4)) {
    // The lambda keeps this, so a Session must stay where it was constructed.
    feeder.setTap([this](const InputEventRecord& r, int finger) { recorder.record(r, finger); });
  }
  void frames(int n) { engine.run(n, bottest::kFrame); }
};

uint64_t replay(const std::string& json) {
  engine::Engine engine;
  engine.addService<engine::InputSystem>();
  bottest::buildYard(engine, 1, 4);
  std::string error;
  auto timeline = bot::InputTimeline::parse(json, "rec.json", error);
  EXPECT_TRUE(timeline) << error;
  EXPECT_TRUE(timeline->checkNames(engine.service<engine::InputSystem>(), error)) << error;
  bot::InputPlayer player(engine, *timeline);
  // Must equal the frames of the live session: 3 + 20 + 2 + 30 + 65 = 120.
  for (int i = 0; i < 120; ++i) {
    EXPECT_TRUE(player.feed(error)) << error;
    engine.step(bottest::kFrame);
  }
  return bot::StateHash::compute(engine, engine::MemoryPrefStore{});
}

// What a person did in the window, written down and played back headless, ends in the same
// state: same keys on the same frames, the same fingers, the same pad buttons.
TEST(InputRecorder, ARecordedSessionReplaysToTheSameState) {
  Session s;
  // Three frames have run, so the next input belongs to frame 4.
  s.frames(3);
  s.feeder.apply(key(InputEventKind::KeyDown, "w"));
  s.feeder.apply(key(InputEventKind::KeyDown, "f13"));  // not a key the game knows: dropped
  s.frames(20);
  s.feeder.apply(at(InputEventKind::MouseMove, 100, 100));
  s.feeder.apply(at(InputEventKind::MouseMove, 140, 90));  // same frame: only the last counts
  s.feeder.apply(at(InputEventKind::TouchBegan, 600, 300, 77));
  s.frames(2);
  s.feeder.apply(at(InputEventKind::TouchMoved, 650, 310, 77));
  InputEventRecord stick{InputEventKind::AxisChanged, "Horizontal"};
  stick.value = 0.6f;
  s.feeder.apply(stick);
  s.feeder.apply({InputEventKind::ButtonDown, "a"});
  s.frames(30);
  s.feeder.apply(at(InputEventKind::TouchEnded, 650, 310, 77));
  s.feeder.apply({InputEventKind::ButtonUp, "a"});
  stick.value = 0;
  s.feeder.apply(stick);
  s.feeder.apply(key(InputEventKind::KeyUp, "w"));
  s.frames(120 - 55);
  const uint64_t live = bot::StateHash::compute(s.engine, engine::MemoryPrefStore{});

  const auto& t = s.recorder.timeline();
  // Twelve records were applied; the unknown key and the first of the two mouse moves leave no
  // entry.
  ASSERT_EQ(t.entries.size(), 10u) << t.toJson();
  EXPECT_EQ(t.entries[0].frame, 4);
  EXPECT_EQ(t.entries[1].type, bot::InputEventType::MouseMove);
  EXPECT_EQ(t.entries[1].at, (engine::Vector2{140, 90}));
  EXPECT_EQ(t.entries[2].finger, 0) << "the first finger down is 0";
  // The pad's "a" is recorded under the name "pad a" and declared, so that checkNames accepts it
  // in the replay.
  EXPECT_EQ(t.declaredButtons, (std::vector<std::string>{"pad a"}));
  EXPECT_EQ(t.screenWidth, 1280);

  EXPECT_EQ(replay(t.toJson()), live);
  // A different input must give a different hash, or the match above would prove nothing.
  EXPECT_NE(replay(R"([{"frame": 4, "type": "keyDown", "key": "w"}])"), live);
}

}  // namespace
