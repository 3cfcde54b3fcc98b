#pragma once
// A headless device that keeps what the mixer plays: every frame the mixer renders that frame's
// unscaled time into it, so a bot run leaves its soundtrack behind for level checks or a WAV.
// Holds at most `maxSeconds` (the oldest samples go first).

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class RecordingAudioDevice : public AudioDevice {
 public:
  explicit RecordingAudioDevice(int sampleRate = 22050, double maxSeconds = 600);

  std::string name() const override { return "recording"; }
  int sampleRate() const override { return sampleRate_; }
  bool pullsFromMixer() const override { return false; }
  bool recordsFrames() const override { return true; }
  bool open(AudioMixer&) override { return true; }
  void close() override {}
  void record(const float* stereo, int frames) override;

  const std::vector<float>& samples() const { return samples_; }  // interleaved stereo
  double seconds() const;
  float peak() const;
  float rms() const;
  bool writeWav(const std::string& file, std::string& error) const;

 private:
  int sampleRate_;
  size_t maxFloats_;
  std::vector<float> samples_;
};

}  // namespace engine
