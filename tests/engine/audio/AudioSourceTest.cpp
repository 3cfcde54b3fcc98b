/*
 * Checks when sounds start, hold and end, with the engine's frame clock as the only thing that
 * moves them. Every step is 0.01 s, so durations become exact frame counts: one second is 100
 * frames. The clips are silent because only timing matters, and the tests read isPlaying, time and
 * the mixer's voice count instead of rendered sound.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

constexpr float kFrame = 0.01f;  // 100 frames per simulated second

struct AudioSourceTest : ::testing::Test {
  engine::Engine engine;
  engine::AudioSource* source =
      engine::GameObject::create("speaker")->addComponent<engine::AudioSource>();

  // Frames until the source stops, capped.
  int framesUntilSilent(int cap = 1000) {
    // The state is checked before stepping, so a source that has already stopped gives 0. The cap,
    // 10 simulated seconds by default, keeps a sound that does not end from hanging the test.
    for (int i = 0; i < cap; ++i) {
      if (!source->isPlaying()) return i;
      engine.step(kFrame);
    }
    return cap;
  }
};

struct LengthCase {
  float seconds;
  float pitch;
  float timeScale;
  int expectedFrames;
};

class ClipLength : public AudioSourceTest, public ::testing::WithParamInterface<LengthCase> {};

// Expected frames are seconds / pitch / 0.01, so 1 s at pitch 2 gives 50. The time scale must not
// enter into it: half a second at scale 3 still takes 50 frames.
TEST_P(ClipLength, PlaysForClipLengthOverPitchInUnscaledTime) {
  const LengthCase c = GetParam();
  engine::Time::setTimeScale(c.timeScale);
  source->clip = engine::AudioClip::silence(c.seconds);
  source->setPitch(c.pitch);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(framesUntilSilent(), c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipLength,
                         ::testing::Values(LengthCase{1.0f, 1.0f, 1.0f, 100},
                                           LengthCase{1.0f, 2.0f, 1.0f, 50},
                                           LengthCase{1.0f, 0.5f, 1.0f, 200},
                                           LengthCase{1.0f, 1.0f, 0.0f, 100},  // paused game
                                           LengthCase{0.5f, 1.0f, 3.0f, 50}));

TEST_F(AudioSourceTest, LoopNeverEndsAndTimeWraps) {
  source->clip = engine::AudioClip::silence(1.0f);
  source->setLoop(true);
  source->play();
  engine.run(250, kFrame);
  EXPECT_TRUE(source->isPlaying());
  // 250 frames are 2.5 s: two full passes and half of the third. That leaves 50 frames once
  // looping is turned off.
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  source->setLoop(false);  // turning the loop off lets the current pass finish
  EXPECT_EQ(framesUntilSilent(), 50);
}

TEST_F(AudioSourceTest, PauseHoldsPositionAndUnpauseResumes) {
  source->clip = engine::AudioClip::silence(1.0f);
  source->play();
  engine.run(30, kFrame);
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  engine.run(500, kFrame);
  // The 500 paused frames are far longer than the clip, yet the position stays where frame 30 left
  // it, with 70 frames to go.
  EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
  source->unPause();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(framesUntilSilent(), 70);
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndPlayRestartsFromZero) {
  source->clip = engine::AudioClip::silence(1.0f);
  source->play();
  engine.run(40, kFrame);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
  source->play();
  // A full 100 frames shows that nothing of the first 40 was kept.
  EXPECT_EQ(framesUntilSilent(), 100);
}

TEST_F(AudioSourceTest, TimeSetBeforePlayStartsThere) {
  source->clip = engine::AudioClip::silence(1.0f);
  source->setTime(0.75f);
  source->play();
  EXPECT_NEAR(source->time(), 0.75f, 1e-4f);
  // Starting at 0.75 s leaves 0.25 s, or 25 frames.
  EXPECT_EQ(framesUntilSilent(), 25);
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingAndStopWithTheSource) {
  source->playOneShot(engine::AudioClip::silence(0.2f));
  source->playOneShot(engine::AudioClip::silence(0.5f), 0.5f);
  EXPECT_TRUE(source->isPlaying());
  // At 0.3 s the 0.2 s sound has ended and the 0.5 s one has not, so one remaining voice is enough
  // to count as playing.
  engine.run(30, kFrame);
  EXPECT_TRUE(source->isPlaying());  // the longer one still plays
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(engine.service<engine::AudioMixer>().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisableStops) {
  source->clip = engine::AudioClip::silence(1.0f);
  // The source was enabled before it had a clip. Turning it off and on makes it go through
  // enabling again, now with something to play.
  source->setEnabled(false);
  source->setEnabled(true);
  EXPECT_TRUE(source->isPlaying());
  // Deactivating the object stops its source just as disabling the component does.
  source->gameObject().setActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->playOnAwake = false;
  source->gameObject().setActive(true);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayWithoutClipWarnsAndPlaysNothing) {
  // The capture has to exist before play is called, or the warning would not be counted.
  engine::LogCapture log;
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsEverySource) {
  source->clip = engine::AudioClip::silence(1.0f);
  source->play();
  engine.run(10, kFrame);
  engine::AudioListener::setPause(true);
  engine.run(200, kFrame);
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
  engine::AudioListener::setPause(false);
  // The pause is lifted first, since a held source would run into the cap. Ten frames were played
  // before it, so 90 remain.
  EXPECT_EQ(framesUntilSilent(), 90);
}

TEST_F(AudioSourceTest, DestroyingTheObjectReleasesItsVoices) {
  source->clip = engine::AudioClip::silence(1.0f);
  // A looping voice does not end by itself, and the one-shot has most of its second left after one
  // step, so a count of zero can only come from the destruction.
  source->setLoop(true);
  source->play();
  source->playOneShot(engine::AudioClip::silence(1.0f));
  auto& mixer = engine.service<engine::AudioMixer>();
  EXPECT_EQ(mixer.voiceCount(), 2u);
  engine::Object::destroy(&source->gameObject());
  // destroy is checked after a step, unlike destroyImmediate: the object and its voices must be
  // gone once the frame has run.
  engine.step(kFrame);
  EXPECT_EQ(mixer.voiceCount(), 0u);
}

}  // namespace
