#pragma once
// The headless device: no output, playback follows the frame clock.

#include "engine/audio/AudioDevice.h"

namespace engine {

class SilentAudioDevice : public AudioDevice {
 public:
  explicit SilentAudioDevice(int sampleRate = 48000) : sampleRate_(sampleRate) {}
  std::string name() const override { return "silent"; }
  int sampleRate() const override { return sampleRate_; }
  bool pullsFromMixer() const override { return false; }
  bool open(AudioMixer&) override { return true; }
  void close() override {}

 private:
  int sampleRate_;
};

}  // namespace engine
