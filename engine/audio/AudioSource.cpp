/*
 * Turns a component's settings into mixer voices, which it knows only by id: one main voice in
 * voice_ and a list of one-shots, each with its own scale. The settings live here and reach the
 * mixer as a whole VoiceParams, when a voice starts, after each setter, and every lateUpdate while
 * a spatial source has voices. The mixer drops a voice by itself when its clip ends, so a stored
 * id may be stale and is checked with isActive before its state is relied on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

void AudioSource::describe(Fields& f) {
  Component::describe(f);
  f("clip", clip)("playOnAwake", playOnAwake)("volume", volume_)("pitch", pitch_)("mute", mute_)(
      "loop", loop_)("output", output)("spatialBlend", spatialBlend)("minDistance", minDistance)(
      "maxDistance", maxDistance);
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

// With minDistance 6, maxDistance 150 and full blend, a source 12 away gets 6 / 12 = 0.5. At 135
// it gets 6 / 135, halved by the edge fade because (150 - 135) / 30 = 0.5, so about 0.02.
float AudioSource::distanceGain() const {
  if (!(spatialBlend > 0)) return 1.0f;
  Vector3 ear;
  if (!mixer()->listenerPosition(ear)) return 1.0f;
  const float d = glm::length(transform().position() - ear);
  // The floor keeps the division below from meeting zero when minDistance is 0 and the source sits
  // on the listener.
  const float near = std::max(0.01f, minDistance);
  const float far = std::max(near, maxDistance);
  float heard = near / std::max(d, near);
  // The last fifth before maxDistance fades to nothing, so a source walks out of earshot
  // rather than stopping dead at the edge.
  const float edge = 0.2f * far;
  if (edge > 0) heard *= std::clamp((far - d) / edge, 0.0f, 1.0f);
  // A half blend moves the gain only half way from 1 towards the distance value: 0.5 heard becomes
  // 0.75.
  const float blend = std::min(spatialBlend, 1.0f);
  return 1.0f + (heard - 1.0f) * blend;
}

VoiceParams AudioSource::mainParams() const {
  return VoiceParams{volume_ * distanceGain(), pitch_, mute_, loop_, output};
}

void AudioSource::lateUpdate() {
  if (spatialBlend > 0 && (voice_ || !oneShots_.empty())) pushParams();
}

// Restarts the main voice and leaves running one-shots alone. The start time is used up here, so a
// second play() begins at 0 unless setTime comes first.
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
  // Loop is off whatever loop_ says: a looping one-shot would not end, and isPlaying would stay
  // true.
  VoiceParams p{volume_ * volumeScale * distanceGain(), pitch_, mute_, false, output};
  AudioMixer::VoiceId id = mixer()->start(std::move(oneShot), 0, p);
  // A one-shot begun while the source is paused waits with the rest until unPause.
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

// A paused source reports false although its voices still exist in the mixer.
bool AudioSource::isPlaying() const {
  if (paused_) return false;
  AudioMixer* m = mixer();
  if (voice_ && m->isActive(voice_)) return true;
  dropFinishedOneShots();
  return !oneShots_.empty();
}

// One-shots keep their own scale but follow the source's current volume, pitch and mute even after
// they have started.
void AudioSource::pushParams() {
  AudioMixer* m = mixer();
  const float gain = distanceGain();
  if (voice_) m->setParams(voice_, VoiceParams{volume_ * gain, pitch_, mute_, loop_, output});
  for (const OneShot& o : oneShots_)
    m->setParams(o.id, VoiceParams{volume_ * o.scale * gain, pitch_, mute_, false, output});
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

// Moves a live voice at once; otherwise the time waits for the next play(), and stop() clears it.
void AudioSource::setTime(float seconds) {
  seconds = std::max(0.0f, seconds);
  AudioMixer* m = mixer();
  if (voice_ && voiceClip_ && m->isActive(voice_))
    m->setPosition(voice_, static_cast<double>(seconds) * voiceClip_->sampleRate());
  else
    startTime_ = seconds;
}

// The new source gets no clip of its own, and later calls find it again by its effects output.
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
  // Such sounds come from a place in the world: near the camera they are at full volume, across
  // the city they are gone.
  if (!source)
    source = object.addComponent<AudioSource>([](AudioSource& s) {
      s.playOnAwake = false;
      s.spatialBlend = 1;
      s.minDistance = 6;
      s.maxDistance = 150;
    });
  source->playOneShot(clip, volumeScale);
}

// The id is not kept, so the caller cannot stop, pause or retune this voice, and distance does not
// affect it.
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
