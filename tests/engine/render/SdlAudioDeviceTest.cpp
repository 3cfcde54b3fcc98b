/*
 * Checks that the SDL audio device works as the mixer's output and that it delivers silence when
 * it was never opened. Both tests call pull by hand with a float buffer passed as bytes, which
 * makes the amount of audio exact rather than dependent on driver timing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/render/SdlAudioDevice.h"

namespace {

class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  // SDL devices are created in the test bodies, after this has run. The final 1 replaces any
  // driver already set in the environment.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }  // no sound card needed
  engine::Engine engine;
  engine::AudioMixer& mixer = engine.service<engine::AudioMixer>();
};

TEST_F(SdlAudioDeviceTest, OpensThroughTheMixerAndPullsItsVoices) {
  auto owned = std::make_unique<engine::SdlAudioDevice>(48000, 512);
  // Ownership moves to the mixer on the next line, so a plain pointer is kept for the checks.
  engine::SdlAudioDevice* device = owned.get();
  mixer.setDevice(std::move(owned));
  ASSERT_EQ(&mixer.device(), device);  // not replaced by the silent fallback
  ASSERT_TRUE(device->isOpen());
  EXPECT_TRUE(device->pullsFromMixer());
  EXPECT_NE(device->name().find("dummy"), std::string::npos) << device->name();
  EXPECT_EQ(mixer.sampleRate(), 48000);

  // Paused, the driver leaves the mixer to us, so the pull below is the only one.
  device->setPaused(true);
  auto voice = mixer.start(engine::AudioClip::tone(440, 1.0f), 0, {});
  const double before = mixer.position(voice);
  // Room for 256 stereo frames: 512 floats, or 2048 bytes. The voice's position counts frames,
  // hence the advance of 256.
  std::vector<float> out(2 * 256, 0.0f);
  device->pull(reinterpret_cast<unsigned char*>(out.data()),
               static_cast<int>(out.size() * sizeof(float)));
  double energy = 0;
  for (float s : out) energy += double(s) * s;
  EXPECT_GT(std::sqrt(energy / static_cast<double>(out.size())), 0.05);
  EXPECT_NEAR(mixer.position(voice) - before, 256.0, 1e-6);
  EXPECT_GE(device->framesPulled(), 256);
}

TEST_F(SdlAudioDeviceTest, ClosedDevicePullsSilence) {
  engine::SdlAudioDevice device;
  // Filled with ones so that the pull must actually write zeros to pass.
  std::vector<float> out(64, 1.0f);
  device.pull(reinterpret_cast<unsigned char*>(out.data()),
              static_cast<int>(out.size() * sizeof(float)));
  for (float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_FALSE(device.isOpen());
}

}  // namespace
