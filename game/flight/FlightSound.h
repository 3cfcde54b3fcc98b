#pragma once
// The sound model the flight elements drive (the nitro sound's volume, engine pitch). It holds
// what an audio source needs; the mixer reads it when audio runs.

#include "engine/core/Component.h"

namespace game {

class FlightSound : public engine::Component {
 public:
  float volume = 1;
  float pitch = 1;
  bool loop = true;

  void describe(engine::Fields& f) override { f("volume", volume)("pitch", pitch)("loop", loop); }
};

}  // namespace game
