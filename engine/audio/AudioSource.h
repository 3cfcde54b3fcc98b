#pragma once
// Plays a clip on an object: one main voice (play/stop/pause, loop, time) plus any number of
// fire-and-forget one-shots. isPlaying counts both, so "play only if nothing is playing" also
// waits for one-shots. Disabling the source stops it.

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool playOnAwake = true;
  AudioGroup output = AudioGroup::Effects;  // the setting that switches this source on and off
  // 0: heard alike everywhere (music, the interface); 1: fades with the distance to the
  // listener, full within minDistance, as minDistance / distance beyond, silent at maxDistance.
  float spatialBlend = 0;
  float minDistance = 1;
  float maxDistance = 500;

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;  // a source that fades follows the listener's distance

  void play();
  void playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  void stop();
  void pause();
  void unPause();
  bool isPlaying() const;

  // Plays `clip` once on the first effects source of `object`, adding one there when it has
  // none: for the weapons, steps and pick-ups that sound without a source set up for them.
  // Nothing happens without a clip.
  static void playClipOn(GameObject& object, const std::shared_ptr<AudioClip>& clip,
                         float volumeScale = 1.0f);
  // Plays `clip` once on no object at all, so it runs to its end even when what made it is
  // switched off or removed at once (a button that closes its own panel).
  static void playDetached(Engine& engine, const std::shared_ptr<AudioClip>& clip,
                           float volume = 1.0f, AudioGroup group = AudioGroup::Effects);

  float volume() const { return volume_; }
  void setVolume(float v);
  float pitch() const { return pitch_; }
  void setPitch(float p);
  bool mute() const { return mute_; }
  void setMute(bool m);
  bool loop() const { return loop_; }
  void setLoop(bool l);

  // Playback position of the main voice in seconds; set before play() to start there.
  float time() const;
  void setTime(float seconds);

 private:
  struct OneShot {
    AudioMixer::VoiceId id;
    float scale;
  };
  AudioMixer* mixer() const;
  VoiceParams mainParams() const;
  float distanceGain() const;
  void pushParams();
  void dropFinishedOneShots() const;

  float volume_ = 1;
  float pitch_ = 1;
  bool mute_ = false;
  bool loop_ = false;
  float startTime_ = 0;
  bool paused_ = false;
  AudioMixer::VoiceId voice_ = 0;
  std::shared_ptr<AudioClip> voiceClip_;  // the clip the main voice plays (clip may change)
  mutable std::vector<OneShot> oneShots_;
};

}  // namespace engine
