/*
 * Produces repeatable pseudo-random numbers from a 128-bit state filled from one seed. Every
 * integer, float and vector draw goes through next(), so the order of calls decides the results.
 */
#include "engine/core/Random.h"

#include "engine/core/Engine.h"

namespace engine {
namespace {
// Advances x as well as returning a mixed value, so the two calls in setSeed give different words
// and the state can't be all zero, from which next() would never leave.
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

void Random::setSeed(uint64_t seed) {
  state_[0] = splitmix(seed);
  state_[1] = splitmix(seed);
}

// xorshift128+: small, fast and identical on every platform.
uint64_t Random::next() {
  uint64_t s1 = state_[0];
  const uint64_t s0 = state_[1];
  state_[0] = s0;
  s1 ^= s1 << 23;
  state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
  return state_[1] + s0;
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, leaving the sequence where it was.
  if (maxExclusive <= minInclusive) return minInclusive;
  return rangeInclusive(minInclusive, maxExclusive - 1);
}

int Random::rangeInclusive(int lo, int hi) {
  if (hi < lo) std::swap(lo, hi);
  // Computed in 64 bits because the full int range has 2^32 values. For 1 to 6 the span is 6.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo) + 1;
  // Rejection keeps every value equally likely.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do r = next(); while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::value() {
  // 24 random bits, scaled so both 0 and 1 can come out.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

Vector3 Random::insideUnitSphere() {
  // Points in the cube's corners are redrawn, since scaling them inward would make the density
  // uneven.
  for (;;) {
    Vector3 v{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vector3 Random::onUnitSphere() {
  for (;;) {
    Vector3 v = insideUnitSphere();
    float m = glm::length(v);
    // Redraws points too near the centre to divide by their length accurately.
    if (m > 1e-3f) return v / m;
  }
}

Vector2 Random::insideUnitCircle() {
  for (;;) {
    Vector2 v{range(-1.f, 1.f), range(-1.f, 1.f)};
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Random& Random::current() {
  if (Engine* e = Engine::current()) return e->random();
  static Random fallback(1);
  return fallback;
}

}  // namespace engine
