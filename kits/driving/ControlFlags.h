#pragma once
// The driving kit's shared control flags: what its on-screen vehicle buttons hold while pressed.
// One set per engine, so every run (and every test) starts with all buttons released. Vehicles
// read them every frame; the kit's buttons (or a test, or a bot) write them.

#include "engine/core/Service.h"

namespace engine {
class Engine;
}

namespace driving {

class ControlFlags : public engine::Service {
 public:
  explicit ControlFlags(engine::Engine& engine) : Service(engine) {}

  // The flags of the running engine (created on first use).
  static ControlFlags& current();

  bool heliUp = false;    // the climb button is held
  bool heliDown = false;  // the descend button is held
};

}  // namespace driving
