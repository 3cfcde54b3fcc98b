#pragma once
// Identity and liveness shared by game objects and components.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Liveness {
  Object* object;
};
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t instanceId() const { return id_; }
  virtual const std::string& name() const = 0;
  virtual void setName(std::string name) = 0;

  const std::shared_ptr<detail::Liveness>& liveness() const { return life_; }

  // Destroy at the end of this frame, or after `delay` seconds of scaled time.
  static void destroy(Object* object, float delay = 0.0f);
  // Destroy now; for engine code and tests, never from inside the object's own callbacks.
  static void destroyImmediate(Object* object);

 protected:
  // Called by the engine just before deletion; after it every Ref reads none.
  void markDead() { life_->object = nullptr; }
  friend class Engine;
  friend class GameObject;

 private:
  uint64_t id_;
  std::shared_ptr<detail::Liveness> life_;
};

}  // namespace engine
