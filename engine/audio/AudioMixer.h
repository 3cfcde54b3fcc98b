#pragma once
// Mixes every playing voice to interleaved stereo float. Voices are started and steered by
// AudioSource on the main thread; a device may call mix() from its own thread, so every voice
// access takes the one mutex. Audio time is unscaled: pausing the game does not stop sound.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/core/Transform.h"

namespace engine {

// Which player setting a sound answers to: effects and music are switched on and off apart.
enum class AudioGroup { Effects, Music };
SKYWAY_ENUM(AudioGroup, Effects, Music)

struct VoiceParams {
  float volume = 1;
  float pitch = 1;  // playback rate; 2 plays an octave up in half the time
  bool mute = false;
  bool loop = false;
  AudioGroup group = AudioGroup::Effects;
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

  // Where the scene is heard from, for sources that fade with distance: the most recently
  // enabled listener still enabled, read where it stands now (switching cameras hands over and
  // back). With none, spatial sources play at full volume.
  void addListener(Transform* t);
  void removeListener(Transform* t);
  bool listenerPosition(Vector3& out) const;

  // The listener's master volume and pause: pause holds every voice where it is.
  float listenerVolume() const;
  void setListenerVolume(float v);
  bool listenerPaused() const;
  void setListenerPaused(bool paused);

  // A group switched off renders silence, but its voices start, run and end as they would
  // when heard, so what the game does never depends on the sound settings (a routine that waits
  // for a cry to finish waits just as long).
  void setGroupOn(AudioGroup group, bool on);
  bool groupOn(AudioGroup group) const;
  // The game ties each group to its settings with a gate, asked every frame and whenever a voice
  // starts. Gates belong to the program, not to one mixer; an empty gate leaves the group as set.
  using GroupGate = std::function<bool()>;
  static void setGroupGate(AudioGroup group, GroupGate gate);

  // Voices started since the mixer was made, by clip path ("" for a clip made in code), and how
  // many of them started in a group that was on: what a headless run did with its sound.
  struct StartCounts {
    int started = 0;
    int heard = 0;
  };
  std::map<std::string, StartCounts> startCounts() const;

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
  static std::array<GroupGate, 2>& gates();
  void applyGates();
  void limit(float* out, int frames);  // called with the lock held
  // Moves a voice on by `frames` clip frames; false when it ran past a non-looping end.
  static bool step(Voice& v, double frames, double endMargin);

  mutable std::mutex mutex_;
  std::unordered_map<VoiceId, Voice> voices_;
  VoiceId nextId_ = 1;
  float listenerVolume_ = 1;
  bool listenerPaused_ = false;
  std::array<bool, 2> groupOn_{true, true};
  float limiterGain_ = 1;
  std::vector<Ref<Transform>> listeners_;  // in the order they were enabled
  double recordCarry_ = 0;
  std::vector<float> recordBuffer_;
  std::map<std::string, StartCounts> startCounts_;
  int sampleRate_ = 48000;
  std::unique_ptr<AudioDevice> device_;
};

}  // namespace engine
