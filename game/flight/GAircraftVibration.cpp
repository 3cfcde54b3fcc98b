// Per-aircraft shake and the bank of random vibrators.
#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/flight/GAircraft.h"

namespace game {

// Restarts the shake from full strength: peak and current amplitude get the same value, as do
// total and remaining time, so a running shake is replaced, not added to.
bool GAircraft::vibrationSet(const engine::Vector3& direction, float amplitude, float duration,
                             float frequency) {
  vibrationDirection = direction;
  vibrationAmplitudePeak = vibrationAmplitude = amplitude;
  vibrationDuration = vibrationTime = duration;
  vibrationFrequency = frequency;
  return true;
}

engine::Vector3 GAircraft::vibrationGet() {
  const float now = engine::Time::realtimeSinceStartup();
  if (now > vibrationLastTime + engine::Time::fixedDeltaTime()) {
    float amplitude = 0;
    if (vibrationTime > 0) {
      vibrationTime -= now - vibrationLastTime;
      const float r = vibrationDuration != 0 ? vibrationTime / vibrationDuration : 0.0f;
      amplitude = vibrationAmplitudePeak * r * std::cos(r * vibrationFrequency);
    }
    vibrationAmplitude = amplitude;
    vibrationLastTime = now;
  }
  return vibrationDirection * vibrationAmplitude;
}

float GAircraft::vibration(int vibratorid) {
  return vibration(vibratorid, engine::Time::fixedDeltaTime());
}

float GAircraft::vibration(int vibratorid, float deltaTime) {
  if (vibratorid < 0 || vibratorid >= vibratorCount) return 0;
  if (vibrators.size() != static_cast<size_t>(vibratorCount))
    vibrators.resize(static_cast<size_t>(vibratorCount));
  auto& slot = vibrators[static_cast<size_t>(vibratorid)];
  // Filled on first use; ids from 4 up take the default count, and a negative count gives no
  // bursts, so the sum stays 0.
  if (!slot) {
    slot = std::make_unique<VibratorDesc>();
    const int counts[] = {vibrator0_subvibratorCount, vibrator1_subvibratorCount,
                          vibrator2_subvibratorCount, vibrator3_subvibratorCount};
    slot->subvibratorsCount =
        vibratorid < 4 ? counts[vibratorid] : vibratorDefault_subvibratorCount;
    slot->subvibrators.resize(static_cast<size_t>(std::max(0, slot->subvibratorsCount)));
  }
  // The generator serves the whole bank, and must be built before uniform() reads it to draw its
  // next lifetime.
  if (!vibratorsRnd || vibratorsRndValidFor <= 0) {
    const auto seed =
        static_cast<uint64_t>(std::floor(engine::Time::realtimeSinceStartup() * 1000.0f));
    vibratorsRnd = std::make_unique<engine::Random>(seed);
    vibratorsRndValidFor = uniform() * 60;
  } else {
    vibratorsRndValidFor -= deltaTime;
  }
  VibratorDesc& v = *slot;
  float sum = 0;
  for (VibratorSubvibratorDesc& s : v.subvibrators) {
    if (s.remainingTime <= 0) {
      const float u1 = uniform(), u2 = uniform(), u3 = uniform();
      s.totalTime = v.maxTime * u1;
      s.remainingTime = s.totalTime;
      // With minFrequency 2, maxFrequency 10, expFrequency 2 and u2 0.5 this gives 2 + 0.75 * 8 =
      // 8.
      s.frequency =
          v.minFrequency + (1 - std::pow(u2, v.expFrequency)) * (v.maxFrequency - v.minFrequency);
      s.amplitude = v.maxAmplitude * u3 / std::pow(s.frequency, v.amplitudeToFrequencyRatio);
    } else {
      s.remainingTime -= deltaTime;
    }
    // A burst drawn with no length has no envelope: it stays silent and is redrawn next step.
    if (s.totalTime <= 0) continue;
    // The first sine is the burst's envelope: zero at both ends and full halfway, so bursts fade
    // in and out.
    const float value = std::sin(s.remainingTime / s.totalTime * engine::math::kPi) * s.amplitude *
                        std::sin(s.remainingTime * s.frequency);
    // One infinite or NaN burst would spoil the whole sum.
    if (std::isfinite(value)) sum += value;
  }
  return engine::math::clamp(sum, -v.saturationAt, v.saturationAt);
}

// Uniform in [0, 1): the engine's generator includes 1, which the bursts must not draw.
float GAircraft::uniform() {
  float u = vibratorsRnd->value();
  return u >= 1.0f ? 0.99999994f : u;
}

}  // namespace game
