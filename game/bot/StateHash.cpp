/*
 * Folds game state into 64-bit numbers, so that two runs can be compared by a single value.
 * bodies, prefs and population each feed a Digest of their own, field by field, and the order of
 * feeding is part of the result. compute hashes the results of bodies and prefs together;
 * population stays apart from it.
 */
#include "game/bot/StateHash.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "game/characters/AICharacterControl.h"
#include "kits/driving/VehicleStatus.h"

namespace bot {
namespace {

// FNV-1a, 64 bits: small, no dependency, and the same on every machine.
class Digest {
 public:
  // The xor comes before the multiply, as FNV-1a requires, and the unsigned product wraps modulo
  // 2^64. Zero bytes leave the hash unchanged.
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= p[i];
      h_ *= 0x100000001b3ull;
    }
  }
  void text(std::string_view s) {
    const uint64_t n = s.size();
    bytes(&n, sizeof n);  // the length first, so "ab"+"c" and "a"+"bc" differ
    bytes(s.data(), s.size());
  }
  void number(float v) {
    // -0 and 0 are the same state; every NaN is the same NaN.
    if (v == 0) v = 0;
    if (std::isnan(v)) v = std::numeric_limits<float>::quiet_NaN();
    // The raw bits are hashed with no tolerance, so a difference in a float's last bit changes the
    // digest.
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    bytes(&bits, sizeof bits);
  }
  void vec(const engine::Vector3& v) {
    number(v.x);
    number(v.y);
    number(v.z);
  }
  void quat(const engine::Quaternion& q) {
    number(q.x);
    number(q.y);
    number(q.z);
    number(q.w);
  }
  void tag(uint8_t t) { bytes(&t, 1); }
  uint64_t value() const { return h_; }

 private:
  // The FNV offset basis, which is also the digest of no input at all.
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t StateHash::bodies(engine::Engine& engine) {
  Digest d;
  for (engine::Scene* scene : engine.loadedScenes()) {
    for (const auto& g : scene->objects()) {
      if (!g->activeInHierarchy()) continue;
      auto* body = g->getComponent<engine::Rigidbody>();
      if (!body && !g->getComponent<engine::Collider>()) continue;
      // The tag says which fields follow, so a body at rest and a bare collider in the same pose
      // hash apart.
      d.tag(body ? 1 : 2);
      d.text(g->name());
      d.vec(g->transform().position());
      d.quat(g->transform().rotation());
      if (body) {
        d.vec(body->velocity());
        d.vec(body->angularVelocity());
      }
    }
  }
  return d.value();
}

uint64_t StateHash::prefs(const engine::PrefStore& store) {
  Digest d;
  store.forEach([&](std::string_view key, const engine::PrefValue& value) {
    d.text(key);
    // The index of the held type goes in before the value, so integer 0 and float 0, whose bits
    // are the same, differ.
    d.tag(static_cast<uint8_t>(value.index()));
    if (auto* i = std::get_if<int32_t>(&value)) d.bytes(i, sizeof *i);
    if (auto* f = std::get_if<float>(&value)) d.number(*f);
    if (auto* s = std::get_if<std::string>(&value)) d.text(*s);
  });
  return d.value();
}

StateHash::Population StateHash::population(engine::Engine& engine) {
  Population p;
  Digest d;
  // Whole decimetres: the digest tells placements apart, not rounding.
  auto place = [&](const engine::Vector3& v) {
    for (float c : {v.x, v.y, v.z}) {
      // 1.23 m becomes 12 and 1.26 m becomes 13. The cast fixes the width at eight bytes, since
      // long is shorter on some platforms.
      const auto dm = static_cast<int64_t>(std::lround(c * 10.0f));
      d.bytes(&dm, sizeof dm);
    }
  };
  for (AICharacterControl* c : engine.findObjectsOfType<AICharacterControl>()) {
    if (c->isDead() || !c->isActiveAndEnabled()) continue;
    ++p.pedestrians;
    d.tag(1);
    place(c->transform().position());
  }
  for (driving::VehicleStatus* v : engine.findObjectsOfType<driving::VehicleStatus>()) {
    // The count and the digest share this filter, so both describe the same vehicles.
    if (v->status != driving::TrafficStatus::AIDriven || !v->isActiveAndEnabled()) continue;
    ++p.traffic;
    d.tag(2);
    place(v->transform().position());
  }
  p.digest = d.value();
  return p;
}

uint64_t StateHash::compute(engine::Engine& engine, const engine::PrefStore& store) {
  Digest d;
  const uint64_t parts[2] = {bodies(engine), prefs(store)};
  d.bytes(parts, sizeof parts);
  return d.value();
}

uint64_t StateHash::compute(engine::Engine& engine) {
  return compute(engine, engine::Prefs::store());
}

std::string StateHash::format(uint64_t hash) {
  // Leading zeros are kept: 255 gives 00000000000000ff.
  return fmt::format("{:016x}", hash);
}

}  // namespace bot
