#pragma once
// Sound data: interleaved float samples in -1..1 at the clip's own rate.
// Loaded from .wav files (16-bit PCM or 32-bit float) or made in code under paths that scene
// files can name before real content exists:
//   "clip:tone:<hz>:<seconds>"   sine tone at full scale
//   "clip:noise:<seconds>"       white noise (fixed seed, so every run sounds the same)
//   "clip:click"                 a 5 ms decaying click
//   "clip:silence:<seconds>"     zeros
//   "proc:<name>"                one of the game's generated sounds (SoundGenerator)

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  AudioClip() = default;
  AudioClip(int sampleRate, int channels, std::vector<float> samples);

  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  // Sample frames: one sample per channel.
  size_t frames() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  float length() const;  // seconds
  const std::vector<float>& samples() const { return samples_; }

  static std::shared_ptr<AudioClip> tone(float hz, float seconds, int sampleRate = 48000);
  static std::shared_ptr<AudioClip> noise(float seconds, int sampleRate = 48000);
  static std::shared_ptr<AudioClip> click(int sampleRate = 48000);
  static std::shared_ptr<AudioClip> silence(float seconds, int sampleRate = 48000);

  // The procedural clip a "clip:..." path names, or null with `error` set.
  static std::shared_ptr<AudioClip> fromProceduralPath(std::string_view path, std::string& error);

 private:
  int sampleRate_ = 48000;
  int channels_ = 1;
  std::vector<float> samples_;
};

}  // namespace engine
