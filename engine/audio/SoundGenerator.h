#pragma once
// The game's sounds, made in code rather than recorded: scene files name them "proc:<name>"
// ("proc:gunshot", "proc:music_menu") and the asset library synthesises each once at load.
// Every clip is mono at 22.05 kHz, scaled to the peak level its entry names, and built from
// seeded noise, so every run and every machine hears the same samples. Loops join their end to
// their start without a step, so a looping source never clicks at the seam.

#include <memory>
#include <span>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundGenerator {
 public:
  static constexpr int kSampleRate = 22050;

  struct Entry {
    const char* name;
    float seconds;  // the clip's length
    float peak;     // the loudest sample's magnitude after scaling
    bool loop;      // made to repeat seamlessly
  };

  // Every clip the generator knows, in a fixed order.
  static std::span<const Entry> catalogue();
  static const Entry* find(std::string_view name);

  // The named clip, freshly synthesised; null for a name not in the catalogue.
  static std::shared_ptr<AudioClip> make(std::string_view name);
};

}  // namespace engine
