/*
 * Keeps one record per registered component type, found by name or by C++ type, and runs
 * operations by name on a live component. add may meet a type twice, first as a placeholder for a
 * derived type's base and then with its real name and factory. callMethod starts from the
 * component's actual type and searches up its bases. byName_ and shadowed_ own the records, while
 * byType_ only points to them.
 */
#include "engine/core/TypeRegistry.h"

#include <charconv>
#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

// Starts at the type itself, so an operation registered there hides a base's operation of the same
// name.
const MethodInfo* TypeInfo::findMethod(std::string_view methodName) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    auto it = t->methods.find(methodName);
    if (it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Built on the first call, so registrations made during static initialization find it ready in
// whatever order they run.
TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

// Looks up the exact dynamic type: an unregistered subclass gives null even when its base is
// registered.
const TypeInfo* TypeRegistry::of(const Component& component) const {
  return find(std::type_index(typeid(component)));
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type,
                            Component* (*add)(GameObject&)) {
  if (auto it = byType_.find(type); it != byType_.end()) {
    // Registered earlier as someone's base: give it its real name and factory.
    TypeInfo* info = it->second;
    if (info->name != name) {
      // Map keys cannot be changed in place, so the node is taken out and given its new key.
      auto node = byName_.extract(info->name);
      node.key() = name;
      info->name = name;
      byName_.insert(std::move(node));
    }
    // A null factory, as passed for a base, does not wipe out one already set.
    if (add) info->add = add;
    return *info;
  }
  auto info = std::make_unique<TypeInfo>(TypeInfo{name, type});
  info->add = add;
  TypeInfo* raw = info.get();
  // Entered before the name check, so a type whose name is taken can still be found by its C++
  // type.
  byType_.emplace(type, raw);
  if (byName_.count(name)) {
    // Two types under one name: the first keeps it. Replacing it would leave the first type's
    // entry pointing at freed memory.
    std::fprintf(stderr,
                 "skyway: two component types registered as \"%s\"; the first keeps the name\n",
                 name.c_str());
    shadowed_.push_back(std::move(info));
    return *raw;
  }
  byName_[name] = std::move(info);
  return *raw;
}

bool TypeRegistry::callMethod(Component& target, std::string_view method,
                              std::span<const MethodArg> args) const {
  const TypeInfo* type = of(target);
  const MethodInfo* m = type ? type->findMethod(method) : nullptr;
  if (!m) return false;
  m->callWith(target, args);
  return true;
}

namespace detail {

int methodArgInt(const MethodArg& a) {
  if (auto* i = std::get_if<int>(&a)) return *i;
  // The cast drops the fraction: 2.9 becomes 2.
  if (auto* f = std::get_if<float>(&a)) return static_cast<int>(*f);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&a)) {
    int v = 0;
    // Reads a leading number and ignores what follows: "12abc" gives 12. Text without one leaves v
    // at 0.
    std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
  }
  return 0;
}

float methodArgFloat(const MethodArg& a) {
  if (auto* f = std::get_if<float>(&a)) return *f;
  if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
  if (auto* b = std::get_if<bool>(&a)) return *b ? 1.0f : 0.0f;
  if (auto* s = std::get_if<std::string>(&a)) {
    float v = 0;
    std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
  }
  return 0;
}

bool methodArgBool(const MethodArg& a) {
  if (auto* b = std::get_if<bool>(&a)) return *b;
  if (auto* i = std::get_if<int>(&a)) return *i != 0;
  if (auto* f = std::get_if<float>(&a)) return *f != 0;
  // Just these two exact spellings count as true; "True" reads as false.
  if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
  return false;
}

std::string methodArgString(const MethodArg& a) {
  if (auto* s = std::get_if<std::string>(&a)) return *s;
  if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
  return {};
}

Object* methodArgObject(const MethodArg& a) {
  if (auto* o = std::get_if<Object*>(&a)) return *o;
  return nullptr;
}

std::vector<Component*> methodArgComponents(const MethodArg& a) {
  std::vector<Component*> out;
  // The cast gives null for no object and for one that is not a GameObject, so the list stays
  // empty. The pointers are borrowed from the object.
  if (auto* g = dynamic_cast<GameObject*>(methodArgObject(a)))
    for (const auto& c : g->components()) out.push_back(c.get());
  return out;
}

}  // namespace detail
}  // namespace engine
