#pragma once
// Reads RIFF/WAVE data: PCM of 8, 16, 24 or 32 bits and 32-bit float, any channel count.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class WavReader {
 public:
  // The clip the bytes hold, or null with `error` saying what is wrong.
  static std::shared_ptr<AudioClip> read(std::span<const uint8_t> bytes, std::string& error);
  static std::shared_ptr<AudioClip> readFile(const std::string& file, std::string& error);
};

}  // namespace engine
