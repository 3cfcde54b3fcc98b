/*
 * Checks the generated sounds as plain sample data, mostly straight from the generator and in one
 * test through the mixer. Helpers measure energy, level, the power at one frequency and the rate
 * of zero crossings; the tests compare these with limits instead of stored waveforms. One
 * parameterised suite holds every catalogue entry to the length, peak and loop flag it declares.
 * The remaining tests cover lookup by name and by asset path, and the character of particular
 * sounds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundGenerator.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"

namespace {

using engine::SoundGenerator;

// Sum of squares over [from, to), with the end clamped to the clip. It adds up in double so that
// many small float squares are not lost.
double energy(const std::vector<float>& s, size_t from, size_t to) {
  double e = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) e += static_cast<double>(s[i]) * s[i];
  return e;
}

// Divides by the window asked for, not the part inside the clip, so a window past the end reads
// too low. The sizes are unsigned, so from must not exceed to; an empty window gives 0.
double rms(const std::vector<float>& s, size_t from, size_t to) {
  return std::sqrt(energy(s, from, to) / static_cast<double>(std::max<size_t>(1, to - from)));
}

// Power of one frequency in a block (Goertzel), normalised by the block length.
double powerAt(const std::vector<float>& s, size_t from, size_t count, double hz, double rate,
               size_t stride = 1) {
  const double w = 2 * 3.14159265358979323846 * hz / rate;
  const double c = 2 * std::cos(w);
  double s1 = 0, s2 = 0;
  // Nothing checks the range here: (from + count - 1) * stride must lie inside the block. A stride
  // of 2 reads just the left channel of interleaved stereo.
  for (size_t i = 0; i < count; ++i) {
    const double s0 = s[(from + i) * stride] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Dividing by count squared makes blocks of different length comparable: a steady sine of
  // amplitude A at this frequency gives about A * A / 4.
  return (s1 * s1 + s2 * s2 - c * s1 * s2) / static_cast<double>(count * count);
}

// Mean frequency over a window, from the count of upward zero crossings.
double zeroCrossingHz(const std::vector<float>& s, size_t from, size_t count, double rate) {
  // One crossing more or less moves the result by rate / count. For a window of 1102 samples at
  // 22050 Hz that is about 20 Hz, so callers need tolerances wider than this.
  int ups = 0;
  for (size_t i = from + 1; i < from + count; ++i)
    if (s[i - 1] < 0 && s[i] >= 0) ++ups;
  return ups * rate / static_cast<double>(count);
}

// Each test of this suite runs once per catalogue entry, and the entry itself supplies the
// expected values.
class EveryGeneratedSound : public ::testing::TestWithParam<SoundGenerator::Entry> {};

TEST_P(EveryGeneratedSound, HasItsLengthRateAndLevelAndNeverClips) {
  const SoundGenerator::Entry& e = GetParam();
  auto clip = SoundGenerator::make(e.name);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frames(), static_cast<size_t>(std::llround(e.seconds * 22050.0)));
  EXPECT_NEAR(clip->length(), e.seconds, 1.0 / 22050);

  float peak = 0;
  for (float v : clip->samples()) {
    ASSERT_TRUE(std::isfinite(v));
    peak = std::max(peak, std::fabs(v));
  }
  EXPECT_LE(peak, 1.0f);
  // The peak has to reach the level the entry declares, so a sound that is too quiet fails as well
  // as one that is too loud.
  EXPECT_NEAR(peak, e.peak, 1e-4);
  // Heard, not a lone spike: the level over the whole clip is a real fraction of the peak.
  EXPECT_GT(rms(clip->samples(), 0, clip->frames()), 0.04 * e.peak);
}

TEST_P(EveryGeneratedSound, IsTheSameOnEveryRun) {
  auto a = SoundGenerator::make(GetParam().name);
  auto b = SoundGenerator::make(GetParam().name);
  ASSERT_TRUE(a && b);
  // Compared sample for sample without tolerance, so any noise in a sound has to come out
  // identical on each call.
  EXPECT_EQ(a->samples(), b->samples());
}

TEST_P(EveryGeneratedSound, LoopsJoinTheirEndToTheirStartAndOneShotsFallSilent) {
  const SoundGenerator::Entry& e = GetParam();
  auto clip = SoundGenerator::make(e.name);
  ASSERT_TRUE(clip);
  const std::vector<float>& s = clip->samples();
  const size_t n = s.size();
  if (!e.loop) {
    // A one-shot starts and stops on silence, so it never clicks on or off.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_EQ(s.back(), 0.0f);
    return;
  }
  std::vector<float> steps;
  for (size_t i = 1; i < n; ++i) steps.push_back(std::fabs(s[i] - s[i - 1]));
  std::sort(steps.begin(), steps.end());
  // The 99.5th percentile of the steps between neighbours. One second of sound has 22049 steps, so
  // index 21938 is taken and 110 larger ones lie above it; a few extreme steps therefore cannot
  // loosen the limit for the seam.
  const float typicalLargeStep = steps[steps.size() * 995 / 1000];
  EXPECT_LE(std::fabs(s.front() - s.back()), typicalLargeStep)
      << "the step from the last sample back to the first stands out";
  // And no jump in loudness across the seam; music may open on a downbeat, machines may not.
  if (std::string(e.name).starts_with("music_")) return;
  // 441 samples, or 20 ms, at each end of the loop.
  const size_t window = 22050 / 50;
  const double head = rms(s, 0, window), tail = rms(s, n - window, n);
  // Holds whichever end is louder. A silent end fails too, as dividing by zero gives infinity or
  // NaN and neither is less than 2.5.
  EXPECT_LT(std::max(head, tail) / std::min(head, tail), 2.5);
}

// The entry's name becomes part of the test's name, so catalogue names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryGeneratedSound,
                         ::testing::ValuesIn(SoundGenerator::catalogue().begin(),
                                             SoundGenerator::catalogue().end()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SoundGenerator, CoversEverySoundTheGamePlays) {
  // Written out by hand because the suite above walks the catalogue itself and would not notice an
  // entry that had gone.
  for (const char* name : {"engine",   "engine_bike", "engine_heavy", "gunshot",
                           "shotgun",  "rifle",       "missile",      "explosion",
                           "footstep", "door_open",   "door_close",   "siren",
                           "pickup",   "click",       "music_menu",   "music_gameplay",
                           "whoosh",   "punch",       "rotor",        "aircraft_engine",
                           "cry",      "hurt"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(SoundGenerator::find(name));
  }
  EXPECT_FALSE(SoundGenerator::find("kazoo"));
  EXPECT_FALSE(SoundGenerator::make("kazoo"));
}

TEST(SoundGenerator, LoadsByPathThroughTheAssetLibraryOnce) {
  std::string error;
  auto first = engine::AssetLibrary::instance().load("proc:gunshot", error);
  ASSERT_TRUE(first) << error;
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(first);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->path(), "proc:gunshot");
  // Compares pointers: the second load must return the same object, not an equal copy.
  EXPECT_EQ(engine::AssetLibrary::instance().load("proc:gunshot", error), first) << "cached";

  error.clear();
  EXPECT_FALSE(engine::AssetLibrary::instance().load("proc:kazoo", error));
  EXPECT_NE(error.find("kazoo"), std::string::npos) << error;
  // Cleared so that the check below sees only the message of the next call.
  error.clear();
  EXPECT_FALSE(engine::AudioClip::fromProceduralPath("proc:", error));
  EXPECT_FALSE(error.empty());
}

TEST(SoundGenerator, ShotsAreSharpAndExplosionsRumbleOn) {
  struct Case {
    const char* name;
    double splitSeconds;
    double minShareBefore, maxShareBefore;
  };
  // Share of the clip's energy that comes before the split.
  for (const Case& c : {Case{"gunshot", 0.1, 0.8, 1.0}, Case{"rifle", 0.1, 0.8, 1.0},
                        Case{"footstep", 0.05, 0.85, 1.0}, Case{"explosion", 0.5, 0.3, 0.9},
                        Case{"missile", 0.5, 0.2, 0.8}}) {
    SCOPED_TRACE(c.name);
    auto clip = SoundGenerator::make(c.name);
    const auto& s = clip->samples();
    const size_t split = static_cast<size_t>(c.splitSeconds * 22050);
    // For the gunshot the split is sample 2205, and at least 80% of the energy must come before
    // it. The explosion's upper limit of 0.9 demands that a tenth or more is left after half a
    // second.
    const double share = energy(s, 0, split) / energy(s, 0, s.size());
    EXPECT_GE(share, c.minShareBefore);
    EXPECT_LE(share, c.maxShareBefore);
  }
}

TEST(SoundGenerator, EngineHumFollowsThePitchItIsPlayedAt) {
  // The hum's fundamental is 40 Hz; a source at pitch 2 (high revolutions) plays it at 80 Hz.
  auto clip = SoundGenerator::make("engine");
  ASSERT_TRUE(clip);
  const auto& s = clip->samples();
  // Over exactly one second both 40 and 50 Hz complete whole cycles, so a pure 40 Hz tone adds
  // next to nothing to the 50 Hz reading.
  EXPECT_GT(powerAt(s, 0, 22050, 40, 22050), 10 * powerAt(s, 0, 22050, 50, 22050));

  engine::Engine e;
  auto& mixer = e.addService<engine::AudioMixer>();
  for (float pitch : {1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    engine::VoiceParams p;
    p.pitch = pitch;
    p.loop = true;
    const auto id = mixer.start(clip, 0, p);
    // One second of interleaved stereo at 48000 Hz, hence two floats per frame and the stride of 2
    // below.
    std::vector<float> out(2 * 48000);
    mixer.mix(out.data(), 48000);
    // Stopped before the next round, so that each mix hears one voice alone.
    mixer.stop(id);
    const double at40 = powerAt(out, 0, 48000, 40, 48000, 2);
    const double at80 = powerAt(out, 0, 48000, 80, 48000, 2);
    // 80 Hz is twice the fundamental, where a harmonic of the hum would also fall, so pitch 1 asks
    // for a factor of only two. At pitch 2 the fundamental has left 40 Hz and the gap must be
    // tenfold.
    if (pitch == 1.0f)
      EXPECT_GT(at40, 2 * at80);
    else
      EXPECT_GT(at80, 10 * at40);
  }
}

TEST(SoundGenerator, SirenWailsBetweenALowAndAHighTone) {
  auto clip = SoundGenerator::make("siren");
  ASSERT_TRUE(clip);
  const auto& s = clip->samples();
  // 1102 samples, about 50 ms: short enough that the gliding tone changes little inside it. Both
  // windows are centred on their moment by starting half a window early.
  const size_t window = 22050 / 20;
  // Highest half a second in, lowest at a second and a half.
  const double high = zeroCrossingHz(s, 22050 / 2 - window / 2, window, 22050);
  const double low = zeroCrossingHz(s, 3 * 22050 / 2 - window / 2, window, 22050);
  EXPECT_NEAR(high, 1050, 60);
  EXPECT_NEAR(low, 450, 40);
}

TEST(SoundGenerator, ChimeRisesFromItsFirstNoteToItsSecond) {
  auto clip = SoundGenerator::make("pickup");
  const auto& s = clip->samples();
  const size_t block = 1500;  // under 70 ms, before the second note starts at 90 ms
  EXPECT_GT(powerAt(s, 0, block, 1318.5, 22050), 10 * powerAt(s, 0, block, 1975.5, 22050));
  // Sample 2646, 30 ms into the second note. The check below wants that note merely stronger, so
  // the first may still be ringing.
  const size_t later = static_cast<size_t>(0.12 * 22050);
  EXPECT_GT(powerAt(s, later, block, 1975.5, 22050), powerAt(s, later, block, 1318.5, 22050));
}

}  // namespace
