/*
 * Renders blocks of sound by calling the mixer directly, then measures the peak, RMS and frequency
 * of the result. The fixture supplies an engine, its mixer and one source; a test sets the source
 * up, starts it and renders. Rendering moves the voices on, so a number of output frames stands
 * for a stretch of time, and the engine is stepped only where frame-by-frame behaviour is under
 * test. Further tests cover group switches and gates, start counts, the limiter, detached sounds
 * and fading with distance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace {

struct Levels {
  float peak = 0;
  float rms = 0;
};

// Measures one channel of an interleaved buffer, where frame i has its left sample at 2 * i and
// its right one after it. The buffer must hold at least one frame, as the RMS divides by the frame
// count.
Levels measure(const std::vector<float>& stereo, int channel) {
  Levels l;
  double sum = 0;
  size_t n = stereo.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    float v = stereo[2 * i + channel];
    // The peak is taken from absolute values, so a trough counts as much as a crest.
    l.peak = std::max(l.peak, std::fabs(v));
    sum += static_cast<double>(v) * v;
  }
  l.rms = static_cast<float>(std::sqrt(sum / static_cast<double>(n)));
  return l;
}

// Counts rising zero crossings to estimate the frequency of what was mixed.
float frequency(const std::vector<float>& stereo, int sampleRate) {
  // Looks at the left channel only. A crossing in half a second stands for 2 Hz, and the start of
  // a tone at zero is not counted, so 480 Hz can read as 478; callers allow 5 Hz either way.
  int crossings = 0;
  size_t n = stereo.size() / 2;
  for (size_t i = 1; i < n; ++i)
    if (stereo[2 * (i - 1)] < 0 && stereo[2 * i] >= 0) ++crossings;
  return static_cast<float>(crossings) * sampleRate / static_cast<float>(n);
}

// Members are built in the order they are declared: the engine has to exist before its mixer is
// looked up and the speaker object is created.
struct AudioMixerTest : ::testing::Test {
  engine::Engine engine;
  engine::AudioMixer& mixer = engine.service<engine::AudioMixer>();
  engine::AudioSource* source =
      engine::GameObject::create("speaker")->addComponent<engine::AudioSource>();

  std::vector<float> render(int frames) {
    // The mixer writes two floats for each frame, so the buffer is twice the frame count.
    std::vector<float> out(2 * static_cast<size_t>(frames));
    mixer.mix(out.data(), frames);
    return out;
  }
};

struct ToneCase {
  float volume;
  float listener;
  float pitch;
};

class ToneLevels : public AudioMixerTest, public ::testing::WithParamInterface<ToneCase> {};

TEST_P(ToneLevels, PeakRmsAndFrequencyFollowVolumeAndPitch) {
  const ToneCase c = GetParam();
  // The clip must outlast the render: at pitch 1.5, half a second of output uses up 0.75 s of
  // these 2 s.
  source->clip = engine::AudioClip::tone(480.0f, 2.0f);
  source->setVolume(c.volume);
  source->setPitch(c.pitch);
  engine::AudioListener::setVolume(c.listener);
  source->play();
  auto out = render(mixer.sampleRate() / 2);
  // Source and listener volumes multiply. A sine's RMS is its peak over the root of 2, so volume
  // 0.8 with a full listener gives a peak of 0.8 and an RMS near 0.566.
  const float gain = c.volume * c.listener;
  for (int ch = 0; ch < 2; ++ch) {
    Levels l = measure(out, ch);
    EXPECT_NEAR(l.peak, gain, 0.01f) << "channel " << ch;
    EXPECT_NEAR(l.rms, gain / std::sqrt(2.0f), 0.01f) << "channel " << ch;
  }
  EXPECT_NEAR(frequency(out, mixer.sampleRate()), 480.0f * c.pitch, 5.0f);
}

// Each case after the first changes one setting, or volume and pitch together. Pitch scales the
// frequency too: 1.5 turns 480 Hz into 720, and 0.5 into 240.
INSTANTIATE_TEST_SUITE_P(Cases, ToneLevels,
                         ::testing::Values(ToneCase{1.0f, 1.0f, 1.0f}, ToneCase{0.5f, 1.0f, 1.0f},
                                           ToneCase{1.0f, 0.25f, 1.0f}, ToneCase{0.8f, 1.0f, 1.5f},
                                           ToneCase{1.0f, 1.0f, 0.5f}));

TEST_F(AudioMixerTest, MuteGivesSilenceButKeepsTime) {
  source->clip = engine::AudioClip::tone(440.0f, 1.0f);
  source->setMute(true);
  source->play();
  auto out = render(mixer.sampleRate() / 4);
  EXPECT_EQ(measure(out, 0).peak, 0.0f);
  EXPECT_EQ(measure(out, 1).peak, 0.0f);
  // A quarter of a second was rendered, and the muted voice has moved on by just that much.
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
}

TEST_F(AudioMixerTest, ClipRateDiffersFromOutputRate) {
  // A 24 kHz clip plays at its own speed on a 48 kHz mix.
  source->clip = engine::AudioClip::tone(300.0f, 1.0f, 24000);
  // Each clip frame has to cover two output frames. Were the rates ignored, the tone would come
  // out at 600 Hz and the position would run twice as fast.
  source->play();
  auto out = render(mixer.sampleRate() / 2);
  EXPECT_NEAR(frequency(out, mixer.sampleRate()), 300.0f, 5.0f);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioMixerTest, VoicesSumAndEndWithTheirClip) {
  auto clip = engine::AudioClip::tone(480.0f, 0.1f);
  // Both one-shots start at the same point of the same tone, so their peaks line up and add: 0.5 +
  // 0.25 = 0.75.
  source->playOneShot(clip, 0.5f);
  source->playOneShot(clip, 0.25f);
  auto out = render(mixer.sampleRate() / 20);  // 50 ms: both playing, in phase
  EXPECT_NEAR(measure(out, 0).peak, 0.75f, 0.01f);
  out = render(mixer.sampleRate() / 10);  // runs past the 0.1 s end
  EXPECT_EQ(mixer.voiceCount(), 0u);
  // This block covers 50 to 150 ms and the clips end at 100 ms, so its second half must be silent.
  // Half the size is an even index, which keeps the left channel first in the tail.
  std::vector<float> tail(out.begin() + out.size() / 2, out.end());
  EXPECT_EQ(measure(tail, 0).peak, 0.0f);
}

TEST_F(AudioMixerTest, StereoClipKeepsChannelsApart) {
  std::vector<float> samples;
  for (int i = 0; i < 4800; ++i) {
    samples.push_back(0.5f);
    samples.push_back(-0.25f);
  }
  source->clip = std::make_shared<engine::AudioClip>(48000, 2, samples);
  source->play();
  auto out = render(1000);
  // Index 100 is the left sample of frame 50 and index 101 its right one. Constant values of
  // different size and sign would show any mixing or swapping of the channels.
  EXPECT_FLOAT_EQ(out[100], 0.5f);
  EXPECT_FLOAT_EQ(out[101], -0.25f);
}

TEST_F(AudioMixerTest, PausedVoiceIsSilentAndDoesNotAdvance) {
  source->clip = engine::AudioClip::tone(440.0f, 1.0f);
  source->play();
  render(4800);
  source->pause();
  auto out = render(4800);
  EXPECT_EQ(measure(out, 0).peak, 0.0f);
  // Only the first 4800 frames count, 0.1 s at 48 kHz; the block rendered during the pause adds
  // nothing.
  EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
}

// A device that pulls on its own: the frame clock must then leave the voices alone.
struct PullingDevice : engine::AudioDevice {
  std::string name() const override { return "pulling"; }
  int sampleRate() const override { return 8000; }
  bool pullsFromMixer() const override { return true; }
  // Opening succeeds but starts nothing, so in the test only explicit render calls pull sound.
  bool open(engine::AudioMixer&) override { return true; }
  void close() override {}
};

TEST_F(AudioMixerTest, PullingDeviceOwnsTheClock) {
  mixer.setDevice(std::make_unique<PullingDevice>());
  // The mixer takes its output rate from the device it is given.
  EXPECT_EQ(mixer.sampleRate(), 8000);
  source->clip = engine::AudioClip::silence(1.0f);
  source->play();
  engine.run(50, 0.01f);
  // Half a second of engine frames has passed without moving the voice. If the frame clock
  // advanced it as well, a sound would run at double speed on such a device.
  EXPECT_EQ(source->time(), 0.0f);
  // 4000 frames at the device's 8000 Hz are half a second.
  render(4000);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

}  // namespace

// ---- Groups, gates, start counts and the limiter.

struct GroupCase {
  // The group the source plays in. Whether it is heard depends on that group's switch alone,
  // whatever the other one is set to.
  engine::AudioGroup source;
  bool effectsOn, musicOn;
  bool heard;
};

class GroupSwitches : public AudioMixerTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(GroupSwitches, ASwitchedOffGroupIsSilentButKeepsTime) {
  const GroupCase c = GetParam();
  mixer.setGroupOn(engine::AudioGroup::Effects, c.effectsOn);
  mixer.setGroupOn(engine::AudioGroup::Music, c.musicOn);
  source->output = c.source;
  source->clip = engine::AudioClip::tone(480.0f, 1.0f);
  source->play();
  auto out = render(mixer.sampleRate() / 4);
  EXPECT_NEAR(measure(out, 0).peak, c.heard ? 1.0f : 0.0f, 0.01f);
  // Silenced or not, the sound runs its course: the game sees the same playing source.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.25f, 1e-3f);
}

// The third case has the other group off and is still heard, which shows that the switches do not
// affect each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupSwitches,
    ::testing::Values(GroupCase{engine::AudioGroup::Effects, true, true, true},
                      GroupCase{engine::AudioGroup::Effects, false, true, false},
                      GroupCase{engine::AudioGroup::Effects, true, false, true},
                      GroupCase{engine::AudioGroup::Music, true, false, false},
                      GroupCase{engine::AudioGroup::Music, false, true, true}));

TEST_F(AudioMixerTest, GroupComingBackOnIsHeardAgainWhereItHasGot) {
  source->clip = engine::AudioClip::tone(480.0f, 1.0f);
  source->setLoop(true);
  mixer.setGroupOn(engine::AudioGroup::Effects, false);
  source->play();
  EXPECT_EQ(measure(render(1000), 0).peak, 0.0f);
  mixer.setGroupOn(engine::AudioGroup::Effects, true);
  // The source is not played again: the switch acts on the voice that is already running.
  EXPECT_NEAR(measure(render(1000), 0).peak, 1.0f, 0.01f);
}

// Gates belong to the program: each test puts back what it found.
struct GateGuard {
  // Runs even when a failed ASSERT leaves the test early. An empty function takes the gate away,
  // which matters because a gate may refer to the test's local variables.
  ~GateGuard() {
    engine::AudioMixer::setGroupGate(engine::AudioGroup::Effects, {});
    engine::AudioMixer::setGroupGate(engine::AudioGroup::Music, {});
  }
};

TEST_F(AudioMixerTest, GatesAreAskedEveryFrameAndAtEachStart) {
  GateGuard guard;
  bool effects = true;
  // Captured by reference, so each later change to the flag is what the gate answers next time.
  engine::AudioMixer::setGroupGate(engine::AudioGroup::Effects, [&] { return effects; });
  mixer.beginFrame();
  EXPECT_TRUE(mixer.groupOn(engine::AudioGroup::Effects));
  effects = false;
  mixer.beginFrame();
  EXPECT_FALSE(mixer.groupOn(engine::AudioGroup::Effects));
  EXPECT_TRUE(mixer.groupOn(engine::AudioGroup::Music)) << "no gate: left as it was";

  // A setting changed in the middle of a frame already holds for the next sound started.
  effects = true;
  // No beginFrame comes between the change and this call, so starting the sound must itself ask
  // the gate and switch the group back on.
  source->playOneShot(engine::AudioClip::tone(480.0f, 0.5f));
  EXPECT_TRUE(mixer.groupOn(engine::AudioGroup::Effects));
  EXPECT_NEAR(measure(render(1000), 0).peak, 1.0f, 0.01f);
}

// Every start is counted, but it counts as heard only if the group is on and the source is not
// muted at that moment. Of three bangs one starts with the group off, giving 3 started and 2
// heard, and muting the source afterwards does not take those 2 back.
TEST_F(AudioMixerTest, CountsStartedAndHeardVoicesByClipPath) {
  auto bang = engine::AudioClip::tone(480.0f, 0.1f);
  bang->setPath("bang");
  auto hum = engine::AudioClip::tone(60.0f, 0.1f);
  hum->setPath("hum");
  source->playOneShot(bang);
  source->playOneShot(bang);
  mixer.setGroupOn(engine::AudioGroup::Effects, false);
  source->playOneShot(bang);
  mixer.setGroupOn(engine::AudioGroup::Effects, true);
  source->setMute(true);
  source->playOneShot(hum);
  const auto counts = mixer.startCounts();
  ASSERT_EQ(counts.size(), 2u);
  EXPECT_EQ(counts.at("bang").started, 3);
  EXPECT_EQ(counts.at("bang").heard, 2);
  EXPECT_EQ(counts.at("hum").started, 1);
  EXPECT_EQ(counts.at("hum").heard, 0) << "a muted source is not heard";
}

TEST_F(AudioMixerTest, LimiterKeepsALoudSumWithinFullScaleAndLeavesAQuietOneAlone) {
  auto clip = engine::AudioClip::tone(480.0f, 1.0f);
  for (int i = 0; i < 4; ++i) source->playOneShot(clip);  // four in phase: a peak of 4
  auto loud = render(mixer.sampleRate() / 10);
  const Levels l = measure(loud, 0);
  EXPECT_LE(l.peak, 1.0f);
  // The lower bound guards against a limiter that passes the first check by cutting the sound far
  // too much.
  EXPECT_GT(l.peak, 0.9f) << "turned down to fit, not to nothing";
  source->stop();
  // A second of silence gives the gain time to recover. Without it the quiet tone could still be
  // turned down and miss its tight tolerance.
  render(mixer.sampleRate());  // the limiter lets go again
  source->playOneShot(clip, 0.5f);
  auto quiet = render(mixer.sampleRate() / 10);
  EXPECT_NEAR(measure(quiet, 0).peak, 0.5f, 0.005f);
  EXPECT_NEAR(measure(quiet, 0).rms, 0.5f / std::sqrt(2.0f), 0.005f);
}

TEST_F(AudioMixerTest, PlayClipOnUsesAnEffectsSourceOrAddsOne) {
  auto clip = engine::AudioClip::tone(480.0f, 0.2f);
  // An object with only a music source gets an effects source of its own.
  engine::GameObject* walker = engine::GameObject::create("walker");
  auto* music = walker->addComponent<engine::AudioSource>([](engine::AudioSource& s) {
    s.output = engine::AudioGroup::Music;
    s.playOnAwake = false;
  });
  engine::AudioSource::playClipOn(*walker, clip);
  auto sources = walker->getComponents<engine::AudioSource>();
  // Sources come in the order they were added, so index 1 is the one playClipOn made.
  ASSERT_EQ(sources.size(), 2u);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(sources[1]->output, engine::AudioGroup::Effects);
  EXPECT_TRUE(sources[1]->isPlaying());
  // A second sound reuses it; no clip plays nothing.
  engine::AudioSource::playClipOn(*walker, clip);
  engine::AudioSource::playClipOn(*walker, nullptr);
  EXPECT_EQ(walker->getComponents<engine::AudioSource>().size(), 2u);
  // The two calls with a clip each gave a voice on the same source, and the null one gave none.
  EXPECT_EQ(mixer.voiceCount(), 2u);
  // And an existing effects source is used as it is.
  engine::AudioSource::playClipOn(source->gameObject(), clip);
  EXPECT_EQ(source->gameObject().getComponents<engine::AudioSource>().size(), 1u);
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioMixerTest, PitchZeroIsSilentNotAHeldSample) {
  // A rotor idling at no revolutions: the source plays, but a stopped tape makes no sound.
  source->clip = engine::AudioClip::tone(480.0f, 1.0f);
  // One cycle is 100 frames at 48 kHz, so this is frame 25. A mixer that kept repeating the
  // current sample would output a steady 1 here, not silence.
  source->setTime(0.25f / 480.0f);  // a quarter cycle in: the tone is at full scale there
  source->setPitch(0);
  source->setLoop(true);
  source->play();
  EXPECT_EQ(measure(render(1000), 0).peak, 0.0f);
  source->setPitch(1);
  // The source was never stopped, so restoring the pitch is enough to hear it again.
  EXPECT_NEAR(measure(render(1000), 0).peak, 1.0f, 0.01f);
}

TEST_F(AudioMixerTest, ADetachedSoundOutlivesTheObjectThatMadeIt) {
  auto clip = engine::AudioClip::tone(480.0f, 0.2f);
  engine::GameObject* panel = engine::GameObject::create("panel");
  engine::AudioSource::playDetached(engine, clip, 0.5f);
  engine::Object::destroyImmediate(panel);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  EXPECT_NEAR(measure(render(1000), 0).peak, 0.5f, 0.01f);
  engine::AudioSource::playDetached(engine, nullptr);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  // It answers to its group's switch like any source.
  mixer.setGroupOn(engine::AudioGroup::Music, false);
  engine::AudioSource::playDetached(engine, clip, 1.0f, engine::AudioGroup::Music);
  // Both sounds used the same clip and are counted under one key. Only the first was heard, as the
  // second began with its group off.
  EXPECT_EQ(mixer.startCounts().at("").heard, 1);
}

struct DistanceCase {
  float spatialBlend;
  float distance;
  float expectedGain;
};

class DistanceFade : public AudioMixerTest, public ::testing::WithParamInterface<DistanceCase> {};

// Gain is 1 up to minDistance, then minDistance / distance, with a further fade near maxDistance
// and nothing beyond it. The blend mixes that with the unfaded level: at distance 10 the gain is 5
// / 10 = 0.5, and half spatial gives 0.5 * 1 + 0.5 * 0.5 = 0.75.
TEST_P(DistanceFade, ASpatialSourceFadesWithTheListenersDistance) {
  const DistanceCase c = GetParam();
  engine::GameObject* ears = engine::GameObject::create("ears");
  ears->addComponent<engine::AudioListener>();
  source->spatialBlend = c.spatialBlend;
  source->minDistance = 5;
  source->maxDistance = 100;
  // The position is set before play and no engine step follows, so a voice must start with the
  // right gain.
  source->transform().setPosition({c.distance, 0, 0});
  source->clip = engine::AudioClip::tone(480.0f, 2.0f);
  source->play();
  // 2000 frames hold many whole cycles of the tone, so the measured peak is the gain itself.
  EXPECT_NEAR(measure(render(2000), 0).peak, c.expectedGain, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DistanceFade,
    ::testing::Values(DistanceCase{0, 60, 1.0f},              // not spatial: heard alike everywhere
                      DistanceCase{1, 3, 1.0f},               // within minDistance
                      DistanceCase{1, 10, 0.5f},              // minDistance / distance
                      DistanceCase{1, 50, 0.1f},              //
                      DistanceCase{1, 90, 5.0f / 90 * 0.5f},  // half into the fade at the edge
                      DistanceCase{1, 120, 0.0f},             // out of earshot
                      DistanceCase{0.5f, 10, 0.75f}));        // half spatial

TEST_F(AudioMixerTest, AMovingSourceIsFollowedEveryFrame) {
  engine::GameObject* ears = engine::GameObject::create("ears");
  ears->addComponent<engine::AudioListener>();
  source->spatialBlend = 1;
  source->minDistance = 5;
  source->maxDistance = 100;
  source->clip = engine::AudioClip::tone(480.0f, 5.0f);
  source->setLoop(true);
  source->play();
  source->transform().setPosition({40, 0, 0});
  // The step lets the mixer pick up the new position before the next block is rendered.
  engine.step(0.02f);
  EXPECT_NEAR(measure(render(2000), 0).peak, 5.0f / 40, 0.01f);
  source->transform().setPosition({5, 0, 0});  // drives up to the listener
  engine.step(0.02f);
  EXPECT_NEAR(measure(render(2000), 0).peak, 1.0f, 0.01f);
  ears->transform().setPosition({-15, 0, 0});  // and the listener walks off
  engine.step(0.02f);
  // The source is at 5 and the listener at -15, so they are 20 apart and the gain is 5 / 20 =
  // 0.25.
  EXPECT_NEAR(measure(render(2000), 0).peak, 0.25f, 0.01f);
}

// The listener enabled last provides the ears. Switching it off hands them back to the one enabled
// before, and once none is left listenerPosition returns false.
TEST_F(AudioMixerTest, SwitchingCamerasHandsTheEarsOverAndBack) {
  engine::GameObject* street = engine::GameObject::create("street camera");
  street->addComponent<engine::AudioListener>();
  engine::GameObject* sky = engine::GameObject::create("aircraft camera");
  // The two cameras differ only in height, so y alone tells which one is listening.
  sky->transform().setPosition({0, 80, 0});
  sky->addComponent<engine::AudioListener>();
  engine::Vector3 ear;
  ASSERT_TRUE(mixer.listenerPosition(ear));
  EXPECT_EQ(ear.y, 80.0f) << "the camera switched on last";
  sky->setActive(false);
  ASSERT_TRUE(mixer.listenerPosition(ear));
  EXPECT_EQ(ear.y, 0.0f) << "back to the street camera";
  engine::Object::destroyImmediate(street);
  EXPECT_FALSE(mixer.listenerPosition(ear));
}
