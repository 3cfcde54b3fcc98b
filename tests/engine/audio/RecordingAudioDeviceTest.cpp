/*
 * Plays tones through an engine whose mixer feeds a recording device, then checks what was kept:
 * its length, its level, its capacity and its round trip through a WAV file. The fixture hands the
 * device to the mixer and keeps a plain pointer to it, so a test steps the engine first and reads
 * the samples afterwards. Recorded samples are interleaved stereo at 22050 Hz. The last test needs
 * no engine and passes raw floats through the WAV encoder and reader.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/WavReader.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"

namespace {

struct Recording : ::testing::Test {
  engine::Engine engine;
  engine::AudioMixer& mixer = engine.service<engine::AudioMixer>();
  engine::RecordingAudioDevice* device = nullptr;
  engine::AudioSource* source =
      engine::GameObject::create("speaker")->addComponent<engine::AudioSource>();

  void SetUp() override {
    // The mixer takes ownership; the plain pointer is good only until another setDevice call
    // replaces the device.
    auto owned = std::make_unique<engine::RecordingAudioDevice>(22050, 600);
    device = owned.get();
    mixer.setDevice(std::move(owned));
  }
  void run(float seconds, float frame = 0.02f) {
    // Rounded, since a float quotient just under a whole number would lose a frame if it were cut
    // off.
    for (int i = 0, n = static_cast<int>(std::lround(seconds / frame)); i < n; ++i)
      engine.step(frame);
  }
  float peakBetween(double from, double to) const {
    const auto& s = device->samples();
    float p = 0;
    // The cut to a whole frame comes before the doubling, so the index starts on a left sample:
    // 0.55 s gives frame 12127, index 24254.
    for (size_t i = static_cast<size_t>(from * 22050) * 2;
         i < std::min(s.size(), static_cast<size_t>(to * 22050) * 2); ++i)
      p = std::max(p, std::fabs(s[i]));
    return p;
  }
};

TEST_F(Recording, KeepsEachFramesTimeOfWhatWasPlaying) {
  source->clip = engine::AudioClip::tone(440.0f, 0.5f, 22050);
  source->setVolume(0.5f);
  source->play();
  run(1.0f, 1.0f / 30);  // a frame time that is no whole number of samples
  EXPECT_NEAR(device->seconds(), 1.0, 2.0 / 22050) << "leftover parts of frames carried";
  EXPECT_NEAR(peakBetween(0.0, 0.45), 0.5f, 0.01f);
  EXPECT_EQ(peakBetween(0.55, 1.0), 0.0f) << "the half-second tone has ended";
  EXPECT_FALSE(source->isPlaying());
  // A sine of amplitude 0.5 has an RMS of 0.354; sounding for half the recording divides by the
  // root of two again, giving 0.25.
  EXPECT_NEAR(device->rms(), 0.5f / std::sqrt(2.0f) / std::sqrt(2.0f), 0.01f);
}

TEST_F(Recording, KeepsOnlyTheLatestStretchItHasRoomFor) {
  auto owned = std::make_unique<engine::RecordingAudioDevice>(22050, 0.5);
  device = owned.get();
  mixer.setDevice(std::move(owned));
  run(2.0f);
  EXPECT_NEAR(device->seconds(), 0.5, 1.0 / 22050);
}

TEST_F(Recording, WritesAWavThatReadsBackTheSame) {
  source->clip = engine::AudioClip::tone(300.0f, 1.0f, 22050);
  source->setVolume(0.8f);
  source->play();
  run(0.5f);
  const std::string file =
      (std::filesystem::temp_directory_path() / "skyway_recording_test.wav").string();
  std::string error;
  ASSERT_TRUE(device->writeWav(file, error)) << error;
  auto back = engine::WavReader::readFile(file, error);
  // Removed before the result is checked, so a failed read leaves no file behind.
  std::filesystem::remove(file);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->sampleRate(), 22050);
  EXPECT_EQ(back->channels(), 2);
  ASSERT_EQ(back->samples().size(), device->samples().size());
  // An odd stride lands on left and right samples in turn.
  for (size_t i = 0; i < back->samples().size(); i += 97)
    // 16 bits: within two steps of the scale (readers divide by 32768).
    ASSERT_NEAR(back->samples()[i], device->samples()[i], 2.0f / 32767) << i;
}

TEST(WavWriter, ClampsPastFullScaleAndWritesNoNumberForNaN) {
  const float in[] = {2.0f, -2.0f, std::nanf(""), 0.5f};
  const auto bytes = engine::WavWriter::encode(in, 1, 8000);
  std::string error;
  auto clip = engine::WavReader::read(bytes, error);
  ASSERT_TRUE(clip) << error;
  ASSERT_EQ(clip->frames(), 4u);
  EXPECT_NEAR(clip->samples()[0], 1.0f, 1e-4f);
  EXPECT_NEAR(clip->samples()[1], -1.0f, 1e-4f);
  EXPECT_EQ(clip->samples()[2], 0.0f);
  EXPECT_NEAR(clip->samples()[3], 0.5f, 1e-4f);
}

}  // namespace
