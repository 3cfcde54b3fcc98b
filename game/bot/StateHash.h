#pragma once
// A digest of the game state that two runs with the same seed and input must share: every rigid
// body's placement and velocities, the placement of every other collider's object (character
// controllers move kinematic capsules without a body), and the preference store's contents.
// Objects are taken in creation order, so the digest also changes when objects come or go.

#include <cstdint>
#include <string>

namespace engine {
class Engine;
class PrefStore;
}  // namespace engine

namespace bot {

class StateHash {
 public:
  // The digest of the engine's loaded scenes and the installed preference store.
  static uint64_t compute(engine::Engine& engine);
  static uint64_t compute(engine::Engine& engine, const engine::PrefStore& prefs);
  // Sixteen lower-case hex digits.
  static std::string format(uint64_t hash);

  // The parts, for tests and for telling which half differs.
  static uint64_t bodies(engine::Engine& engine);
  static uint64_t prefs(const engine::PrefStore& prefs);

  // The city's life on its own: the live pedestrians and the AI-driven traffic, counted, and a
  // digest of where they stand. The seed decides where they start and where they wander, so two
  // seeds give two digests while the missions play the same.
  struct Population {
    int pedestrians = 0;
    int traffic = 0;
    uint64_t digest = 0;
  };
  static Population population(engine::Engine& engine);
};

}  // namespace bot
