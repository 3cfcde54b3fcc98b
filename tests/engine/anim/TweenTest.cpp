/*
 * Starts tweens on a real engine, runs it for a counted number of 0.01 s frames and compares the
 * object's position, scale or alpha with values worked out from the elapsed time. Most tweens use
 * a linear ease, so a value follows directly from the share of the duration that has passed.
 * Callbacks append names to a log in the fixture, which shows whether they ran, how often and in
 * what order. Tweens belong to a shared service whose active count shows when they are finished or
 * dropped, and a tween put into a sequence is counted and run by that sequence instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Tweens.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

constexpr float kFrame = 0.01f;

// A plain component with an alpha getter and setter, which is all that Tweens::fade needs of its
// target.
struct FadeGroup : engine::Component {
  float a = 1;
  float alpha() const { return a; }
  void setAlpha(float v) { a = v; }
};

// The declaration order matters: the engine comes before the object, and the object before the
// reference to its transform.
struct TweenTest : ::testing::Test {
  engine::Engine engine;
  engine::GameObject* go = engine::GameObject::create("box");
  engine::Transform& t = go->transform();
  std::vector<std::string> log;

  float x() const { return t.position().x; }
  // The text is copied into the callback, since the tween runs it long after this call has
  // returned.
  std::function<void()> note(std::string s) {
    return [this, s] { log.push_back(s); };
  }
};

struct TimingCase {
  float timeScale;
  bool unscaled;
  int frames;
  float expectedX;
  bool complete;
};

class TweenTiming : public TweenTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, FollowsScaledOrUnscaledTime) {
  const TimingCase c = GetParam();
  engine::Time::setTimeScale(c.timeScale);
  auto& tw = engine::Tweens::move(t, {10, 0, 0}, 1.0f)
                 .setEase(engine::Ease::Linear)
                 .setUnscaled(c.unscaled)
                 .onComplete(note("done"));
  (void)tw;
  engine.run(c.frames, kFrame);
  EXPECT_NEAR(x(), c.expectedX, 1e-3f);
  EXPECT_EQ(log.size(), c.complete ? 1u : 0u);
  // Long enough for the slower cases to finish as well, so a second completion would show in the
  // log.
  engine.run(300, kFrame);
  EXPECT_LE(log.size(), 1u);  // completion fires once
  engine::Time::setTimeScale(1);
}

// Distance is frames * 0.01 * scale * 10: 100 frames at half speed give 5, and 50 at double speed
// finish at 10. At scale 0 the tween stands still unless it is unscaled.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenTiming,
    ::testing::Values(TimingCase{1, false, 50, 5, false}, TimingCase{1, false, 100, 10, true},
                      TimingCase{0.5f, false, 100, 5, false}, TimingCase{2, false, 50, 10, true},
                      TimingCase{0, false, 100, 0, false}, TimingCase{0, true, 50, 5, false}));

TEST_F(TweenTest, DelayWaitsAndTakesTheStartWhenItBegins) {
  engine::Tweens::move(t, {10, 0, 0}, 1.0f).setEase(engine::Ease::Linear).setDelay(0.5f);
  engine.run(25, kFrame);
  EXPECT_EQ(x(), 0.0f);
  t.setPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  engine.run(25, kFrame);
  engine.run(50, kFrame);
  // The delay ends at 0.5 s with the box at 4, so half of the tween covers half of the remaining
  // 6: 4 + 3 = 7. A start taken at creation would give 5.
  EXPECT_NEAR(x(), 7.0f, 1e-3f);
}

TEST_F(TweenTest, TweenMadeDuringAFrameStartsNextFrame) {
  // A null callback is accepted, so the value is read from the tween itself.
  auto& tw = engine::Tweens::value(0, 1, 1.0f, nullptr);
  tw.setEase(engine::Ease::Linear);
  engine.step(kFrame);
  EXPECT_NEAR(static_cast<engine::ValueTween&>(tw).value(), 0.01f, 1e-5f);
}

// A loop count of -1 repeats without end, so such a case expects no completion.
struct LoopCase {
  int loops;
  engine::LoopType type;
  int frames;
  float expectedX;
  int completions;
};

class TweenLoops : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, RepeatAndCompleteOnce) {
  const LoopCase c = GetParam();
  engine::Tweens::localMove(t, engine::Axis::X, 10, 1.0f)
      .setEase(engine::Ease::Linear)
      .setLoops(c.loops, c.type)
      .onComplete(note("done"));
  engine.run(c.frames, kFrame);
  EXPECT_NEAR(x(), c.expectedX, 1e-3f);
  EXPECT_EQ(static_cast<int>(log.size()), c.completions);
}

using L = engine::LoopType;
// Restart ends at 10 and doesn't jump back to 0. PingPong runs every second pass backwards: 1.25 s
// is a quarter of the way back, 7.5, and an even number of passes ends at 0. After 10.5 endless
// passes both kinds are half way through a forward one.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenLoops,
    ::testing::Values(LoopCase{3, L::Restart, 150, 5, 0}, LoopCase{3, L::Restart, 299, 9.9f, 0},
                      LoopCase{3, L::Restart, 300, 10, 1}, LoopCase{3, L::Restart, 600, 10, 1},
                      LoopCase{2, L::PingPong, 125, 7.5f, 0}, LoopCase{2, L::PingPong, 200, 0, 1},
                      LoopCase{3, L::PingPong, 300, 10, 1}, LoopCase{-1, L::Restart, 1050, 5, 0},
                      LoopCase{-1, L::PingPong, 1050, 5, 0}));

TEST_F(TweenTest, ElasticBlinkRunsFiftyTimesThenStops) {
  t.setLocalScale({2, 2, 2});
  auto& tw = engine::Tweens::scale(t, t.localScale() * 1.2f, 0.5f)
                 .setEase(engine::Ease::InElastic)
                 .setLoops(50)
                 .onComplete(note("done"));
  (void)tw;
  // Fifty passes of 0.5 s are 25 s, or 2500 frames, so this stops five frames short of the end.
  engine.run(2495, kFrame);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(engine::Tweens::isTweening(*go));
  engine.run(5, kFrame);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_NEAR(t.localScale().x, 2.4f, 1e-4f);
  EXPECT_FALSE(engine::Tweens::isTweening(*go));
}

TEST_F(TweenTest, KillByTargetOrIdWithAndWithoutCompletion) {
  auto* other = engine::GameObject::create("other");
  engine::Tweens::move(t, {10, 0, 0}, 1).onComplete(note("move"));
  engine::Tweens::scale(t, 3, 1).onComplete(note("scale"));
  engine::Tweens::move(other->transform(), {0, 5, 0}, 1).setId("lift").onComplete(note("lift"));
  engine.run(10, kFrame);
  EXPECT_EQ(engine::Tweens::kill(*go), 2);  // the object: tweens on its transform count
  // With true the tween jumps to its end value and runs its callback before it goes. The two
  // killed above did neither, so only "lift" is logged.
  EXPECT_EQ(engine::Tweens::kill("lift", true), 1);
  EXPECT_EQ(log, std::vector<std::string>{"lift"});
  EXPECT_NEAR(other->transform().position().y, 5.0f, 1e-5f);
  const float frozen = x();
  engine.run(200, kFrame);
  // Compared exactly, because a killed tween must not write to the transform again.
  EXPECT_EQ(x(), frozen);
  EXPECT_EQ(engine::Tweens::service().activeCount(), 0u);
}

TEST_F(TweenTest, KillReachesTweensInsideSequences) {
  auto* other = engine::GameObject::create("other");
  auto& seq = engine::Tweens::sequence();
  seq.append(engine::Tweens::localMove(t, engine::Axis::X, 10, 1).setEase(engine::Ease::Linear))
      .join(engine::Tweens::localMove(other->transform(), engine::Axis::X, 10, 1)
                .setEase(engine::Ease::Linear)
                .setId("other"));
  engine.run(50, kFrame);
  // The service holds only the sequence here, so kill has to look inside it to find the part that
  // moves this object.
  EXPECT_EQ(engine::Tweens::kill(*go), 1);
  EXPECT_EQ(engine::Tweens::kill("other", true), 1);
  EXPECT_EQ(other->transform().position().x, 10.0f);
  // The sequence is still within its one second, so a part that had survived would move the box on
  // from 5.
  engine.run(20, kFrame);
  EXPECT_NEAR(x(), 5, 1e-3f);  // stopped where it was
}

TEST_F(TweenTest, DestroyedTargetStopsSilently) {
  auto* group = engine::GameObject::create("panel")->addComponent<FadeGroup>();
  engine::Tweens::fade(*group, 0, 1).onComplete(note("faded"));
  engine::Tweens::move(t, {1, 0, 0}, 1).onComplete(note("moved"));
  // Both tweens are under way before their targets go. The 200 frames that follow outlast their
  // durations, so a late completion would be logged.
  engine.run(20, kFrame);
  engine::Object::destroy(&group->gameObject());
  engine::Object::destroy(go);
  engine.run(200, kFrame);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(engine::Tweens::service().activeCount(), 0u);
}

TEST_F(TweenTest, FadeDrivesAnAlphaTarget) {
  auto* group = go->addComponent<FadeGroup>();
  engine::Tweens::fade(*group, 0.1f, 1.5f).setEase(engine::Ease::Linear);
  engine.run(75, kFrame);
  // Half of 1.5 s covers half of the way from 1 to 0.1, which is 0.55.
  EXPECT_NEAR(group->a, 0.55f, 1e-3f);
  engine.run(75, kFrame);
  EXPECT_NEAR(group->a, 0.1f, 1e-5f);
}

TEST_F(TweenTest, ValueTweenCallsBackEveryFrame) {
  std::vector<float> seen;
  engine::Tweens::value(10, 20, 0.05f, [&](float v) {
    seen.push_back(v);
  }).setEase(engine::Ease::Linear);
  engine.run(10, kFrame);
  // A 0.05 s tween lasts five frames. The first call already carries one frame of progress, 12 and
  // not 10, and the five frames after the end add no calls.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_NEAR(seen[0], 12, 1e-3f);
  EXPECT_NEAR(seen[4], 20, 1e-5f);
}

TEST_F(TweenTest, RotateAndAxisMove) {
  t.setLocalPosition({1, 2, 3});
  engine::Tweens::rotate(t, {0, 90, 0}, 1).setEase(engine::Ease::Linear);
  engine::Tweens::localMove(t, engine::Axis::Y, 12, 1).setEase(engine::Ease::Linear);
  engine.run(50, kFrame);
  EXPECT_NEAR(t.eulerAngles().y, 45.0f, 0.05f);
  EXPECT_NEAR(t.localPosition().y, 7.0f, 1e-3f);
  // Compared exactly: a move along one axis leaves the other two untouched.
  EXPECT_EQ(t.localPosition().x, 1.0f);
  EXPECT_EQ(t.localPosition().z, 3.0f);
  engine.run(50, kFrame);
  EXPECT_NEAR(t.eulerAngles().y, 90.0f, 0.05f);
}

TEST_F(TweenTest, SequenceAppendJoinInsertAndCallbacks) {
  auto& seq = engine::Tweens::sequence();
  // The first move and the joined scale share 0 to 1 s and the second move follows up to 1.5 s.
  // The inserted callback sits at 0.25 s from the start of the sequence, wherever it stands in the
  // chain.
  seq.append(engine::Tweens::move(t, {10, 0, 0}, 1)
                 .setEase(engine::Ease::Linear)
                 .onComplete(note("move1")))
      .join(engine::Tweens::scale(t, 3, 1).setEase(engine::Ease::Linear))
      .append(engine::Tweens::move(t, {10, 4, 0}, 0.5f).setEase(engine::Ease::Linear))
      .insertCallback(0.25f, note("quarter"))
      .appendCallback(note("end"));
  seq.onComplete(note("sequence"));
  EXPECT_FLOAT_EQ(seq.duration(), 1.5f);
  EXPECT_EQ(engine::Tweens::service().activeCount(), 1u);  // the parts belong to the sequence
  engine.run(50, kFrame);
  EXPECT_NEAR(x(), 5, 1e-3f);
  EXPECT_NEAR(t.localScale().x, 2, 1e-3f);  // joined: runs alongside
  EXPECT_EQ(t.position().y, 0.0f);
  EXPECT_EQ(log, std::vector<std::string>{"quarter"});
  engine.run(75, kFrame);
  // 1.25 s in, the second move is half done, so y is 2 of 4.
  EXPECT_NEAR(t.position().y, 2, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter", "move1"}));
  engine.run(25, kFrame);
  EXPECT_NEAR(t.position().y, 4, 1e-4f);
  // The last appended callback runs before the sequence's own completion, although both fall on
  // the same frame.
  EXPECT_EQ(log, (std::vector<std::string>{"quarter", "move1", "end", "sequence"}));
  EXPECT_EQ(engine::Tweens::service().activeCount(), 0u);
}

TEST_F(TweenTest, LoopingSequenceRewindsItsParts) {
  auto& seq = engine::Tweens::sequence();
  seq.append(engine::Tweens::localMove(t, engine::Axis::X, 10, 1).setEase(engine::Ease::Linear))
      .appendInterval(0.5f)
      .insertCallback(0, note("start"));
  seq.setLoops(2);
  // A weak handle doesn't keep the sequence alive, so its expiry shows that the service let go of
  // it. The reference above must not be used after that.
  std::weak_ptr<engine::Tween> handle = seq.weak();
  engine.run(160, kFrame);  // second pass, 0.1 s in
  // One pass is 1 s of movement and 0.5 s of pause, so 1.6 s is 0.1 s into the second pass and the
  // box is back near its start.
  EXPECT_NEAR(x(), 1, 1e-3f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "start"}));
  engine.run(140, kFrame);
  EXPECT_NEAR(x(), 10, 1e-4f);
  EXPECT_TRUE(handle.expired());
}

TEST_F(TweenTest, SequenceOfTweensWithDelayAndInsertAtTime) {
  auto& seq = engine::Tweens::sequence();
  std::vector<float> a;
  seq.insert(0.5f, engine::Tweens::value(0, 1, 0.5f, [&](float v) {
                     a.push_back(v);
                   }).setEase(engine::Ease::Linear));
  seq.append(engine::Tweens::localMove(t, engine::Axis::X, 10, 0.5f)
                 .setDelay(0.25f)
                 .setEase(engine::Ease::Linear));
  // The insert covers 0.5 to 1 s. The append starts at that end and adds its 0.25 s delay and 0.5
  // s duration, so a delay counts towards the length.
  EXPECT_FLOAT_EQ(seq.duration(), 1.75f);
  engine.run(49, kFrame);
  EXPECT_TRUE(a.empty());
  engine.run(51, kFrame);
  EXPECT_NEAR(a.back(), 1, 1e-5f);
  engine.run(50, kFrame);
  // At 1.5 s the appended move has waited 0.25 s and run for 0.25 of its 0.5 s, which is half of
  // the way to 10.
  EXPECT_NEAR(x(), 5, 1e-3f);
}

}  // namespace

SKYWAY_REGISTER(FadeGroup);
