#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void AudioSource::describe(Fields& f) {
  Component::describe(f);
  f("clip", clip)("playOnAwake", playOnAwake)("volume", volume_)("pitch", pitch_)("mute", mute_)(
      "loop", loop_)("output", output);
}

AudioMixer* AudioSource::mixer() const {
  return &gameObject().engine().service<AudioMixer>();
}

void AudioSource::onEnable() {
  if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
  stop();
}

void AudioSource::play() {
  AudioMixer* m = mixer();
  if (voice_) m->stop(voice_);
  voice_ = 0;
  paused_ = false;
  voiceClip_ = clip;
  if (!clip) {
    Log::warning("AudioSource on '" + name() + "' has no clip to play");
    return;
  }
  const double startFrame = static_cast<double>(startTime_) * clip->sampleRate();
  startTime_ = 0;
  voice_ = m->start(clip, startFrame, mainParams());
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot) {
    Log::warning("AudioSource on '" + name() + "': playOneShot without a clip");
    return;
  }
  dropFinishedOneShots();
  VoiceParams p{volume_ * volumeScale, pitch_, mute_, false, output};
  AudioMixer::VoiceId id = mixer()->start(std::move(oneShot), 0, p);
  if (paused_) mixer()->setPaused(id, true);
  oneShots_.push_back(OneShot{id, volumeScale});
}

void AudioSource::stop() {
  AudioMixer* m = mixer();
  if (voice_) m->stop(voice_);
  for (const OneShot& o : oneShots_) m->stop(o.id);
  oneShots_.clear();
  voice_ = 0;
  paused_ = false;
  startTime_ = 0;
}

void AudioSource::pause() {
  paused_ = true;
  AudioMixer* m = mixer();
  if (voice_) m->setPaused(voice_, true);
  for (const OneShot& o : oneShots_) m->setPaused(o.id, true);
}

void AudioSource::unPause() {
  paused_ = false;
  AudioMixer* m = mixer();
  if (voice_) m->setPaused(voice_, false);
  for (const OneShot& o : oneShots_) m->setPaused(o.id, false);
}

void AudioSource::dropFinishedOneShots() const {
  AudioMixer* m = mixer();
  std::erase_if(oneShots_, [m](const OneShot& o) { return !m->isActive(o.id); });
}

bool AudioSource::isPlaying() const {
  if (paused_) return false;
  AudioMixer* m = mixer();
  if (voice_ && m->isActive(voice_)) return true;
  dropFinishedOneShots();
  return !oneShots_.empty();
}

void AudioSource::pushParams() {
  AudioMixer* m = mixer();
  if (voice_) m->setParams(voice_, mainParams());
  for (const OneShot& o : oneShots_)
    m->setParams(o.id, VoiceParams{volume_ * o.scale, pitch_, mute_, false, output});
}

void AudioSource::setVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  pushParams();
}
void AudioSource::setPitch(float p) {
  pitch_ = std::max(0.0f, p);
  pushParams();
}
void AudioSource::setMute(bool m) {
  mute_ = m;
  pushParams();
}
void AudioSource::setLoop(bool l) {
  loop_ = l;
  pushParams();
}

float AudioSource::time() const {
  AudioMixer* m = mixer();
  if (voice_ && voiceClip_ && m->isActive(voice_))
    return static_cast<float>(m->position(voice_) / voiceClip_->sampleRate());
  return startTime_;
}

void AudioSource::setTime(float seconds) {
  seconds = std::max(0.0f, seconds);
  AudioMixer* m = mixer();
  if (voice_ && voiceClip_ && m->isActive(voice_))
    m->setPosition(voice_, static_cast<double>(seconds) * voiceClip_->sampleRate());
  else
    startTime_ = seconds;
}

void AudioSource::playClipOn(GameObject& object, const std::shared_ptr<AudioClip>& clip,
                             float volumeScale) {
  if (!clip) return;
  // Never the music: a player's object may carry its walking music's source.
  AudioSource* source = nullptr;
  for (AudioSource* s : object.getComponents<AudioSource>())
    if (s->output == AudioGroup::Effects) {
      source = s;
      break;
    }
  if (!source)
    source = object.addComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  source->playOneShot(clip, volumeScale);
}

void AudioSource::playDetached(Engine& engine, const std::shared_ptr<AudioClip>& clip, float volume,
                               AudioGroup group) {
  if (!clip) return;
  VoiceParams p;
  p.volume = std::clamp(volume, 0.0f, 1.0f);
  p.group = group;
  engine.service<AudioMixer>().start(clip, 0, p);
}

SKYWAY_REGISTER(AudioSource)
    .method("play", &AudioSource::play)
    .method("stop", &AudioSource::stop)
    .method("pause", &AudioSource::pause)
    .method("unPause", &AudioSource::unPause);

}  // namespace engine
