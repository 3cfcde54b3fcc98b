/*
 * Decodes RIFF/WAVE bytes into an AudioClip of float samples. The reader walks the chunk list
 * once, noting the format fields and where the sample data lies, and judges them only after the
 * walk, so those two chunks may come in either order. Loading from disk reads the whole file into
 * memory and hands it to the same decoder, which keeps the parsing free of file access. A failure
 * returns null with the error set; success leaves the error string untouched.
 */
#include "engine/audio/WavReader.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace engine {

namespace {

uint16_t u16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would run into the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;

}  // namespace

std::shared_ptr<AudioClip> WavReader::read(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return nullptr;
  }
  uint16_t format = 0, channels = 0, bits = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;

  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t size = u32(chunk + 4);
    const size_t bodyAt = pos + 8;
    // Cannot wrap below zero, because the loop condition has already ensured that the 8-byte chunk
    // header fits.
    const size_t available = bytes.size() - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) {
        error = "truncated format chunk";
        return nullptr;
      }
      const uint8_t* f = chunk + 8;
      format = u16(f);
      channels = u16(f + 2);
      rate = u32(f + 4);
      bits = u16(f + 14);
      // The two bytes at offset 24 need a body of at least 26; a shorter extensible chunk keeps
      // 0xFFFE and is refused below as unsupported.
      if (format == kExtensible && size >= 26) format = u16(f + 24);  // sub-format GUID's head
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = chunk + 8;
      dataSize = std::min(size, available);  // writers that crashed leave a short last chunk
    }
    // A chunk that overruns the input ends the walk, but a short data chunk has been recorded by
    // now, so its samples still load.
    if (size > available) break;
    // A 5-byte body advances by 5 + 1 = 6, keeping the next header aligned.
    pos = bodyAt + size + (size & 1);  // chunks are padded to even sizes
  }
  if (!haveFormat) {
    error = "no format chunk";
    return nullptr;
  }
  if (!data) {
    error = "no data chunk";
    return nullptr;
  }
  if (channels == 0 || rate == 0) {
    error = "bad channel count or sample rate";
    return nullptr;
  }
  const bool pcm = format == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFloat && bits == 32;
  if (!pcm && !flt) {
    error = "unsupported sample format " + std::to_string(format) + " with " +
            std::to_string(bits) + " bits";
    return nullptr;
  }
  const size_t bytesPerSample = bits / 8;
  const size_t frameBytes = bytesPerSample * channels;
  // Only whole frames count: 10 bytes of 16-bit stereo give 10 / 4 = 2 frames, so 4 samples, and
  // the last 2 bytes are dropped.
  const size_t count = (dataSize / frameBytes) * channels;
  std::vector<float> samples(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = data + i * bytesPerSample;
    float v = 0;
    if (flt) {
      uint32_t raw = u32(s);
      std::memcpy(&v, &raw, 4);
    } else if (bits == 8) {
      v = (static_cast<float>(s[0]) - 128.0f) / 128.0f;  // 8-bit WAV is unsigned
    } else if (bits == 16) {
      v = static_cast<float>(static_cast<int16_t>(u16(s))) / 32768.0f;
    } else if (bits == 24) {
      // The three bytes fill the top of the word so that the shift back down by 8 carries the
      // sign: FF FF FF becomes 0xFFFFFF00, then -1.
      int32_t x = static_cast<int32_t>(static_cast<uint32_t>(s[0]) << 8 |
                                       static_cast<uint32_t>(s[1]) << 16 |
                                       static_cast<uint32_t>(s[2]) << 24) >>
                  8;
      v = static_cast<float>(x) / 8388608.0f;
    } else {
      v = static_cast<float>(static_cast<double>(static_cast<int32_t>(u32(s))) / 2147483648.0);
    }
    samples[i] = v;
  }
  return std::make_shared<AudioClip>(static_cast<int>(rate), channels, std::move(samples));
}

std::shared_ptr<AudioClip> WavReader::readFile(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open '" + file + "'";
    return nullptr;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  auto clip = read(bytes, error);
  if (!clip) error = file + ": " + error;
  return clip;
}

}  // namespace engine
