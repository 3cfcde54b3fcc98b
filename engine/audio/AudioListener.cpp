/*
 * Puts this object's transform on the mixer's listener list while the component is enabled, and
 * passes the static volume and pause calls to the mixer of whichever engine is current.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Null when no engine is current: the getters then answer full volume and not paused, and the
// setters drop their value.
AudioMixer* mixer() {
  Engine* e = Engine::current();
  return e ? &e->service<AudioMixer>() : nullptr;
}
}  // namespace

void AudioListener::onEnable() {
  gameObject().engine().service<AudioMixer>().addListener(&transform());
}

void AudioListener::onDisable() {
  gameObject().engine().service<AudioMixer>().removeListener(&transform());
}

float AudioListener::volume() {
  AudioMixer* m = mixer();
  return m ? m->listenerVolume() : 1.0f;
}
void AudioListener::setVolume(float v) {
  if (AudioMixer* m = mixer()) m->setListenerVolume(v);
}
bool AudioListener::pause() {
  AudioMixer* m = mixer();
  return m && m->listenerPaused();
}
void AudioListener::setPause(bool paused) {
  if (AudioMixer* m = mixer()) m->setListenerPaused(paused);
}

}  // namespace engine

namespace engine {
SKYWAY_REGISTER(AudioListener);
}  // namespace engine
