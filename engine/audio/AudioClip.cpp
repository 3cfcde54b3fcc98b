/*
 * Builds sound data in memory and makes clips loadable by path. The generators size a mono buffer
 * through frameCount(), fill it and wrap it in a shared clip. fromProceduralPath() picks a
 * generator from the path and reports failure through `error` and a null result. A static
 * initialiser registers it with the AssetLibrary for generated clips, next to a WavReader loader
 * for files.
 */
#include "engine/audio/AudioClip.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/audio/SoundGenerator.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Math.h"

namespace engine {

AudioClip::AudioClip(int sampleRate, int channels, std::vector<float> samples)
    : sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {}

float AudioClip::length() const {
  return sampleRate_ > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate_) : 0.0f;
}

namespace {

// Negative, zero, NaN and infinite lengths all give 0 frames; the negated comparison is what
// catches NaN. Otherwise it rounds to the nearest frame: 0.005 s at 48000 Hz is 240.
size_t frameCount(float seconds, int sampleRate) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return 0;
  return static_cast<size_t>(std::llround(static_cast<double>(seconds) * sampleRate));
}

// Succeeds only if the number uses up the whole text, so "440hz" is refused although from_chars
// can read the 440.
bool parseFloat(std::string_view text, float& out) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Empty fields are kept: "clip:tone::1" gives four parts, and the empty third one later fails to
// parse. The parts are views into `s`, so its text must outlive them.
std::vector<std::string_view> splitColons(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t c = s.find(':', start);
    parts.push_back(
        s.substr(start, c == std::string_view::npos ? std::string_view::npos : c - start));
    if (c == std::string_view::npos) break;
    start = c + 1;
  }
  return parts;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::tone(float hz, float seconds, int sampleRate) {
  std::vector<float> s(frameCount(seconds, sampleRate));
  // Phase step per sample in radians, about 0.0576 for 440 Hz at 48000 Hz.
  const double w = 2.0 * 3.14159265358979323846 * hz / sampleRate;
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = static_cast<float>(std::sin(w * static_cast<double>(i)));
  return std::make_shared<AudioClip>(sampleRate, 1, std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::noise(float seconds, int sampleRate) {
  std::vector<float> s(frameCount(seconds, sampleRate));
  uint32_t x = 0x12345678u;  // xorshift: cheap and the same on every run
  for (float& v : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The division maps the 32-bit range onto 0..2, and subtracting 1 centres it on zero.
    v = static_cast<float>(x) / 2147483648.0f - 1.0f;
  }
  return std::make_shared<AudioClip>(sampleRate, 1, std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::click(int sampleRate) {
  std::vector<float> s(frameCount(0.005f, sampleRate));
  // The decay constant is a fifth of the clip: 48 of 240 samples at the default rate, so the level
  // falls from 1 to about 0.007.
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = std::exp(-static_cast<float>(i) / (static_cast<float>(s.size()) / 5.0f));
  return std::make_shared<AudioClip>(sampleRate, 1, std::move(s));
}

std::shared_ptr<AudioClip> AudioClip::silence(float seconds, int sampleRate) {
  return std::make_shared<AudioClip>(sampleRate, 1,
                                     std::vector<float>(frameCount(seconds, sampleRate)));
}

std::shared_ptr<AudioClip> AudioClip::fromProceduralPath(std::string_view path,
                                                         std::string& error) {
  // Checked before splitting, so the rest of the path reaches SoundGenerator whole, colons
  // included.
  if (path.starts_with("proc:")) {
    auto clip = SoundGenerator::make(path.substr(5));
    if (!clip) error = "no generated sound named '" + std::string(path.substr(5)) + "'";
    return clip;
  }
  auto parts = splitColons(path);
  if (parts.size() < 2 || parts[0] != "clip") {
    error = "not a procedural clip path: '" + std::string(path) + "'";
    return nullptr;
  }
  const std::string_view kind = parts[1];
  float a = 0, b = 0;
  // The part count is tested before parts[2] and parts[3] are read. A frequency must be above 0,
  // but a length of 0 is accepted and gives an empty clip.
  if (kind == "tone" && parts.size() == 4 && parseFloat(parts[2], a) && parseFloat(parts[3], b) &&
      a > 0 && b >= 0)
    return tone(a, b);
  if (kind == "noise" && parts.size() == 3 && parseFloat(parts[2], a) && a >= 0) return noise(a);
  if (kind == "silence" && parts.size() == 3 && parseFloat(parts[2], a) && a >= 0)
    return silence(a);
  if (kind == "click" && parts.size() == 2) return click();
  error = "bad procedural clip path: '" + std::string(path) + "'";
  return nullptr;
}

namespace {

// Registered once at load time so scene files can name clips by path.
const bool registered = [] {
  auto& lib = AssetLibrary::instance();
  lib.addLoader("clip:", [](std::string_view path, std::string& error) -> std::shared_ptr<Asset> {
    return AudioClip::fromProceduralPath(path, error);
  });
  lib.addLoader("proc:", [](std::string_view path, std::string& error) -> std::shared_ptr<Asset> {
    return AudioClip::fromProceduralPath(path, error);
  });
  lib.addLoader(".wav", [](std::string_view path, std::string& error) -> std::shared_ptr<Asset> {
    std::string file(path);
    // Relative paths are taken from the library root when one is set; absolute ones are used as
    // they are.
    if (!file.empty() && file[0] != '/' && !AssetLibrary::instance().root().empty())
      file = AssetLibrary::instance().root() + "/" + file;
    return WavReader::readFile(file, error);
  });
  return true;
}();

}  // namespace

}  // namespace engine
