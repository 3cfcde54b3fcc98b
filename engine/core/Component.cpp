/*
 * Connects a component to its owning object and, through it, to the engine. Name, tag and
 * transform come from the owner, timed calls and routines go to the engine's scheduler under this
 * component, and methods called by name are looked up in the type registry. Calls that go through
 * the owner need one to be set; only setEnabled tests for it.
 */
#include "engine/core/Component.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
void Component::setName(std::string name) { owner_->setName(std::move(name)); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::compareTag(std::string_view tag) const { return owner_->compareTag(tag); }

// The new flag is stored before the engine is told, so the refresh sees the current state. Setting
// the same value does nothing, and without an owner only the flag changes.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_) owner_->engine().refreshComponent(*this);
}

void Component::invoke(std::string_view method, float delay) {
  owner_->engine().scheduler().invoke(*this, method, delay, -1.0);
}

void Component::invokeRepeating(std::string_view method, float delay, float rate) {
  owner_->engine().scheduler().invoke(*this, method, delay, rate);
}

void Component::cancelInvoke() { owner_->engine().scheduler().cancelInvoke(*this, ""); }

void Component::cancelInvoke(std::string_view method) {
  // An empty name returns before reaching the scheduler, so it cancels nothing.
  if (method.empty()) return;
  owner_->engine().scheduler().cancelInvoke(*this, method);
}

bool Component::isInvoking() const { return owner_->engine().scheduler().isInvoking(*this, ""); }

bool Component::isInvoking(std::string_view method) const {
  return !method.empty() && owner_->engine().scheduler().isInvoking(*this, method);
}

RoutineHandle Component::startRoutine(Routine routine) {
  // Refused for a component being destroyed as well as for an inactive object; the caller gets an
  // empty handle. The enabled flag plays no part here.
  if (!owner_->activeInHierarchy() || destroying_) {
    Log::warning(fmt::format("Routine couldn't be started because the object '{}' is inactive.",
                             owner_->name()));
    return {};
  }
  return owner_->engine().scheduler().start(*this, std::move(routine));
}

RoutineHandle Component::startRoutine(std::string_view name) {
  const TypeInfo* type = TypeRegistry::instance().of(*this);
  const MethodInfo* m = type ? type->findMethod(name) : nullptr;
  if (!m) {
    Log::error(fmt::format("Routine '{}' not found on '{}'", name, owner_->name()));
    return {};
  }
  if (!m->makeRoutine) {
    Log::error(fmt::format("'{}' on '{}' is an operation, not a routine", name, owner_->name()));
    return {};
  }
  // The routine object is created first, and the other overload then decides whether it may start,
  // so an inactive object still refuses it.
  return startRoutine(m->makeRoutine(*this));
}

void Component::stopRoutine(RoutineHandle handle) {
  if (handle) owner_->engine().scheduler().stop(handle);
}

void Component::stopAllRoutines() { owner_->engine().scheduler().stopAll(*this); }

// True means the method was found and called, not that it succeeded. An unregistered type or
// unknown name returns false without logging, unlike starting a routine by name.
bool Component::callMethod(std::string_view method, const MethodArg& arg) {
  const TypeInfo* type = TypeRegistry::instance().of(*this);
  const MethodInfo* m = type ? type->findMethod(method) : nullptr;
  if (!m) return false;
  m->call(*this, arg);
  return true;
}

}  // namespace engine
