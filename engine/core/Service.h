#pragma once
// An engine-wide service (input, physics, navigation, drawing) with hooks into the frame loop.

namespace engine {

class Engine;
class Scene;

class Service {
 public:
  explicit Service(Engine& engine) : engine_(engine) {}
  virtual ~Service() = default;
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  // Frame loop hooks, in the order the engine calls them.
  virtual void beginFrame() {}            // input
  virtual void fixedStep(float /*h*/) {}  // after the physics-step callbacks: simulate, contacts
  virtual void afterUpdate() {}           // after per-frame callbacks and routines: animation
  virtual void lateFrame() {}             // after late callbacks: camera-relative work
  virtual void draw() {}                  // drawing and immediate-mode GUI
  virtual void endFrame() {}              // after deferred destroys and scene changes
  virtual void sceneUnloading(Scene& /*scene*/) {}
  virtual void sceneLoaded(Scene& /*scene*/) {}

 protected:
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

}  // namespace engine
