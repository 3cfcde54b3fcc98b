#pragma once
// An engine-wide service (input, physics, navigation, drawing). A service declares, in its
// constructor, the frame phases it works in and its order inside each (see FramePhase.h); the
// engine runs those steps in that declared order, whatever order services were created in.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FramePhase.h"

namespace engine {

class Engine;
class Scene;

class Service {
 public:
  explicit Service(Engine& engine) : engine_(engine) {}
  virtual ~Service();  // withdraws its frame steps
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  virtual void sceneUnloading(Scene& /*scene*/) {}
  virtual void sceneLoaded(Scene& /*scene*/) {}

 protected:
  Engine& engine() const { return engine_; }

  // Runs `step` in `phase` (every frame, or every physics step for the physics phases) at
  // `order` among that phase's steps, lower first. `name` labels it in the phase listing.
  void runIn(FramePhase phase, int order, std::string name, std::function<void()> step);

 private:
  Engine& engine_;
  std::vector<uint64_t> steps_;
};

}  // namespace engine
