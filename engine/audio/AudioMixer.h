#pragma once
// Mixes every playing voice to interleaved stereo float. Voices are started and steered by
// AudioSource on the main thread; a device may call mix() from its own thread, so every voice
// access takes the one mutex. Audio time is unscaled: pausing the game does not stop sound.

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Service.h"

namespace engine {

struct VoiceParams {
  float volume = 1;
  float pitch = 1;  // playback rate; 2 plays an octave up in half the time
  bool mute = false;
  bool loop = false;
};

class AudioMixer : public Service {
 public:
  using VoiceId = uint32_t;

  explicit AudioMixer(Engine& engine);
  ~AudioMixer() override;

  // Replaces the output device (the silent one by default). Voices keep playing.
  void setDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }
  int sampleRate() const { return sampleRate_; }

  // A new voice playing `clip` from `startFrame` (clip sample frames). 0 is never a voice.
  VoiceId start(std::shared_ptr<const AudioClip> clip, double startFrame, const VoiceParams& p);
  void stop(VoiceId id);
  void setPaused(VoiceId id, bool paused);
  void setParams(VoiceId id, const VoiceParams& p);
  // True while the voice exists: not stopped and not run past the clip's end.
  bool isActive(VoiceId id) const;
  bool isPaused(VoiceId id) const;
  double position(VoiceId id) const;  // clip sample frames; 0 for no voice
  void setPosition(VoiceId id, double frame);
  size_t voiceCount() const;

  // The listener's master volume and pause: pause holds every voice where it is.
  float listenerVolume() const;
  void setListenerVolume(float v);
  bool listenerPaused() const;
  void setListenerPaused(bool paused);

  // Renders `frames` stereo frames into out (2 * frames floats) and advances the voices.
  void mix(float* out, int frames);
  // Advances the voices by `seconds` without rendering (the silent device's clock).
  void advance(double seconds);

  void beginFrame();

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double position = 0;
    VoiceParams params;
    bool paused = false;
  };
  // Moves a voice on by `frames` clip frames; false when it ran past a non-looping end.
  static bool step(Voice& v, double frames, double endMargin);

  mutable std::mutex mutex_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  int sampleRate_ = 48000;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
