#pragma once
// Sound card output through SDL: its callback pulls interleaved stereo float from the mixer.
// Without a sound card it falls back to SDL's dummy driver, which pulls at the same pace.
#include "engine/audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice : public AudioDevice {
 public:
  explicit SdlAudioDevice(int sampleRate = 48000, int blockFrames = 1024);
  ~SdlAudioDevice() override;

  std::string name() const override { return name_; }
  int sampleRate() const override { return sampleRate_; }
  bool pullsFromMixer() const override { return true; }
  bool open(AudioMixer& mixer) override;
  void close() override;

  bool isOpen() const { return device_ != 0; }
  // A paused device stops calling back (and so stops playback); the mixer keeps its voices.
  void setPaused(bool paused);
  // What the driver's callback does: fill `bytes` of stereo float from the mixer.
  void pull(unsigned char* stream, int bytes);
  long long framesPulled() const;

 private:
  static void callback(void* self, unsigned char* stream, int bytes);

  int sampleRate_;
  int blockFrames_;
  unsigned device_ = 0;
  AudioMixer* mixer_ = nullptr;
  std::string name_ = "sdl";
  long long pulled_ = 0;
};

}  // namespace engine
