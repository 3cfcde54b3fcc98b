/*
 * Gives each object a process-wide unique id and a shared liveness record, and passes destroy
 * requests to the running engine; a null object or no running engine makes them do nothing.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"

namespace engine {
namespace {
std::atomic<uint64_t> nextObjectId{1};
}

Object::Object() : id_(nextObjectId++), life_(std::make_shared<detail::Liveness>(detail::Liveness{this})) {}

Object::~Object() { life_->object = nullptr; }

void Object::destroy(Object* object, float delay) {
  if (!object) return;
  if (Engine* e = Engine::current()) e->scheduleDestroy(object, delay);
}

void Object::destroyImmediate(Object* object) {
  if (!object) return;
  if (Engine* e = Engine::current()) e->destroyNow(object);
}

}  // namespace engine
