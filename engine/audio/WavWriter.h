#pragma once
// Writes 16-bit PCM RIFF/WAVE data, the form every player and tool reads. Samples beyond full
// scale are clamped.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
 public:
  // `samples` interleaved, `channels` per frame.
  static std::vector<uint8_t> encode(std::span<const float> samples, int channels, int sampleRate);
  static bool writeFile(const std::string& file, std::span<const float> samples, int channels,
                        int sampleRate, std::string& error);
};

}  // namespace engine
