/*
 * Builds a complete 16-bit PCM WAV image in memory, a fixed 44-byte header followed by the
 * samples, and can save it to disk. The file version encodes everything first and then writes it
 * in one call.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace engine {

namespace {

// Built in a string: appending bytes to a vector<uint8_t> trips g++ 12's false overflow warning.
void put16(std::string& b, uint16_t v) {
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>(v >> 8);
}

void put32(std::string& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void tag(std::string& b, const char* t) {
  b.append(t, 4);
}

}  // namespace

std::vector<uint8_t> WavWriter::encode(std::span<const float> samples, int channels,
                                       int sampleRate) {
  // A channel count below one is treated as mono, so the frame size in the header is never zero.
  channels = std::max(1, channels);
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string b;
  b.reserve(44 + dataBytes);
  tag(b, "RIFF");
  // The RIFF size leaves out its own 8-byte tag and size field: 44 - 8 = 36 header bytes plus the
  // data.
  put32(b, 36 + dataBytes);
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, static_cast<uint16_t>(channels));
  put32(b, static_cast<uint32_t>(sampleRate));
  put32(b, static_cast<uint32_t>(sampleRate * channels * 2));
  put16(b, static_cast<uint16_t>(channels * 2));
  put16(b, 16);
  tag(b, "data");
  put32(b, dataBytes);
  for (float v : samples) {
    // NaN would pass through the clamp and has no integer value to round to, so non-finite samples
    // become silence.
    const float c = std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
    put16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767.0f))));
  }
  return std::vector<uint8_t>(b.begin(), b.end());
}

bool WavWriter::writeFile(const std::string& file, std::span<const float> samples, int channels,
                          int sampleRate, std::string& error) {
  const std::vector<uint8_t> bytes = encode(samples, channels, sampleRate);
  std::ofstream out(file, std::ios::binary);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    error = "cannot write '" + file + "'";
    return false;
  }
  return true;
}

}  // namespace engine
