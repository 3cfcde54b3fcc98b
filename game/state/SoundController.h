#pragma once
// The music on/off buttons: one of the two is shown, and "PlayMusics" follows them.

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class SoundController : public engine::Component {
 public:
  engine::Ref<engine::AudioSource> Audios;    // kept for the scene data; not used
  engine::Ref<engine::AudioSource> mysource;  // the music
  engine::Ref<engine::GameObject> on;         // shown while the music is off: turns it on
  engine::Ref<engine::GameObject> off;        // shown while the music is on: turns it off

  void describe(engine::Fields& f) override;
  void start() override;

  void MusicOn();
  void MusicOff();
};
