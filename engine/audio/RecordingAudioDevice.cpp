/*
 * Appends each rendered stereo block to one buffer, trims the front once the length limit is
 * passed, and measures or writes out what remains.
 */
#include "engine/audio/RecordingAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/WavWriter.h"

namespace engine {

// The limit depends on sampleRate_, which must stay declared first. It is whole frames times two,
// hence even, so trimming cannot swap left and right: 600 s at 22050 Hz allows 26,460,000 floats.
RecordingAudioDevice::RecordingAudioDevice(int sampleRate, double maxSeconds)
    : sampleRate_(sampleRate > 0 ? sampleRate : 22050),
      maxFloats_(static_cast<size_t>(std::max(0.0, maxSeconds) * sampleRate_) * 2) {}

void RecordingAudioDevice::record(const float* stereo, int frames) {
  if (frames <= 0) return;
  samples_.insert(samples_.end(), stereo, stereo + 2 * static_cast<size_t>(frames));
  if (samples_.size() > maxFloats_)
    samples_.erase(samples_.begin(),
                   samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() - maxFloats_));
}

double RecordingAudioDevice::seconds() const {
  return static_cast<double>(samples_.size() / 2) / sampleRate_;
}

float RecordingAudioDevice::peak() const {
  float p = 0;
  for (float v : samples_) p = std::max(p, std::fabs(v));
  return p;
}

// Averages over both channels together; an empty recording returns 0 rather than dividing by zero.
float RecordingAudioDevice::rms() const {
  if (samples_.empty()) return 0;
  double sum = 0;
  for (float v : samples_) sum += static_cast<double>(v) * v;
  return static_cast<float>(std::sqrt(sum / static_cast<double>(samples_.size())));
}

bool RecordingAudioDevice::writeWav(const std::string& file, std::string& error) const {
  return WavWriter::writeFile(file, samples_, 2, sampleRate_, error);
}

}  // namespace engine
