#pragma once
// The component registry: type name -> factory, base type and the operations that scene data
// (buttons, animation events, delayed calls) may call by name.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;
class GameObject;
class Object;

// One argument of an operation bound in scene data. Operations take none, one or several; a
// value of another kind is converted (a missing one reads as 0, false, "" or null).
using MethodArg = std::variant<std::monostate, int, float, bool, std::string, Object*>;
enum class MethodArgKind { None, Int, Float, Bool, String, Object };

struct MethodInfo {
  std::string name;
  // The first argument's kind; None for an operation without arguments.
  MethodArgKind arg = MethodArgKind::None;
  // Calls with one argument; further arguments take their defaults.
  std::function<void(Component&, const MethodArg&)> call;
  // Every argument's kind, in order.
  std::vector<MethodArgKind> args;
  // Calls with an argument list; missing arguments take their defaults, extra ones are ignored.
  std::function<void(Component&, std::span<const MethodArg>)> callWith;
  // Set for routines: makes the routine without starting it, so the caller keeps its handle.
  std::function<Routine(Component&)> makeRoutine;
};

struct TypeInfo {
  std::string name;
  std::type_index type;
  const TypeInfo* base = nullptr;
  Component* (*add)(GameObject&) = nullptr;  // null for abstract bases
  std::map<std::string, MethodInfo, std::less<>> methods;

  // The operation on this type or the nearest base that has it.
  const MethodInfo* findMethod(std::string_view methodName) const;
  bool isA(const TypeInfo& other) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& instance();

  const TypeInfo* find(std::string_view name) const;
  const TypeInfo* find(std::type_index type) const;
  const TypeInfo* of(const Component& component) const;
  std::vector<const TypeInfo*> all() const;

  TypeInfo& add(std::string name, std::type_index type, Component* (*add)(GameObject&));

  // Calls the operation of `target`'s type (or its nearest base) with an argument list; false
  // when the type has no such operation.
  bool callMethod(Component& target, std::string_view method,
                  std::span<const MethodArg> args) const;

 private:
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  // Types whose name another type had already taken: kept alive for their own type lookups, but
  // never found by name.
  std::vector<std::unique_ptr<TypeInfo>> shadowed_;
};

namespace detail {
int methodArgInt(const MethodArg& a);
float methodArgFloat(const MethodArg& a);
bool methodArgBool(const MethodArg& a);
std::string methodArgString(const MethodArg& a);
Object* methodArgObject(const MethodArg& a);
// The components of the object an argument names, when it names a scene object; empty otherwise.
std::vector<Component*> methodArgComponents(const MethodArg& a);

// The argument types an operation with several arguments may take, with their kind and their
// conversion from a MethodArg.
template <class A>
struct MethodParam;
template <>
struct MethodParam<int> {
  static constexpr MethodArgKind kind = MethodArgKind::Int;
  static int get(const MethodArg& a) { return methodArgInt(a); }
};
template <>
struct MethodParam<float> {
  static constexpr MethodArgKind kind = MethodArgKind::Float;
  static float get(const MethodArg& a) { return methodArgFloat(a); }
};
template <>
struct MethodParam<bool> {
  static constexpr MethodArgKind kind = MethodArgKind::Bool;
  static bool get(const MethodArg& a) { return methodArgBool(a); }
};
template <>
struct MethodParam<std::string> {
  static constexpr MethodArgKind kind = MethodArgKind::String;
  static std::string get(const MethodArg& a) { return methodArgString(a); }
};
template <class O>
requires std::is_base_of_v<Object, O>
struct MethodParam<O*> {
  static constexpr MethodArgKind kind = MethodArgKind::Object;
  // Scene files name objects: an operation taking a component (a transform, say) gets that
  // object's first component of the kind.
  static O* get(const MethodArg& a) {
    if (O* direct = dynamic_cast<O*>(methodArgObject(a))) return direct;
    for (Component* c : methodArgComponents(a))
      if (O* part = dynamic_cast<O*>(c)) return part;
    return nullptr;
  }
};
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(&info) {}

  template <class B>
  TypeBuilder& base() {
    info_->base = TypeRegistry::instance().find(std::type_index(typeid(B)));
    if (!info_->base) {
      // The base may register later in static-init order: register it as abstract now; its
      // own registration fills it in.
      info_->base = &TypeRegistry::instance().add(typeid(B).name(), typeid(B), nullptr);
    }
    return *this;
  }

  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)()) {
    return add(name, MethodArgKind::None,
               [fn](Component& c, const MethodArg&) { (cast<C>(c).*fn)(); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(int)) {
    return add(name, MethodArgKind::Int,
               [fn](Component& c, const MethodArg& a) { (cast<C>(c).*fn)(asInt(a)); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(float)) {
    return add(name, MethodArgKind::Float,
               [fn](Component& c, const MethodArg& a) { (cast<C>(c).*fn)(asFloat(a)); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(bool)) {
    return add(name, MethodArgKind::Bool,
               [fn](Component& c, const MethodArg& a) { (cast<C>(c).*fn)(asBool(a)); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(std::string)) {
    return add(name, MethodArgKind::String,
               [fn](Component& c, const MethodArg& a) { (cast<C>(c).*fn)(asString(a)); });
  }
  template <class C>
  TypeBuilder& method(std::string name, void (C::*fn)(const std::string&)) {
    return add(name, MethodArgKind::String,
               [fn](Component& c, const MethodArg& a) { (cast<C>(c).*fn)(asString(a)); });
  }
  template <class C, class O>
  requires std::is_base_of_v<Object, O> TypeBuilder& method(std::string name, void (C::*fn)(O*)) {
    return add(name, MethodArgKind::Object, [fn](Component& c, const MethodArg& a) {
      (cast<C>(c).*fn)(detail::MethodParam<O*>::get(a));
    });
  }
  // Several arguments of the kinds above, e.g. timerStartForCar(bool, float).
  template <class C, class... A>
  requires(sizeof...(A) >= 2) TypeBuilder& method(std::string name, void (C::*fn)(A...)) {
    return addList(name, {detail::MethodParam<std::remove_cvref_t<A>>::kind...},
                   [fn](Component& c, std::span<const MethodArg> a) {
                     callWithList(cast<C>(c), fn, a, std::index_sequence_for<A...>{});
                   });
  }
  // A routine by name: calling it starts the routine on the component.
  template <class C>
  TypeBuilder& routine(std::string name, Routine (C::*fn)());

 private:
  template <class C>
  static C& cast(Component& c) {
    return static_cast<C&>(c);
  }
  static int asInt(const MethodArg& a);
  static float asFloat(const MethodArg& a);
  static bool asBool(const MethodArg& a);
  static std::string asString(const MethodArg& a);
  static Object* asObject(const MethodArg& a);

  template <class C, class... A, size_t... I>
  static void callWithList(C& c, void (C::*fn)(A...), std::span<const MethodArg> a,
                           std::index_sequence<I...>) {
    static const MethodArg missing;
    (c.*fn)(detail::MethodParam<std::remove_cvref_t<A>>::get(I < a.size() ? a[I] : missing)...);
  }

  TypeBuilder& add(const std::string& name, MethodArgKind kind,
                   std::function<void(Component&, const MethodArg&)> call,
                   std::function<Routine(Component&)> makeRoutine = {}) {
    MethodInfo m{name, kind, std::move(call)};
    if (kind != MethodArgKind::None) m.args.push_back(kind);
    m.callWith = [one = m.call](Component& c, std::span<const MethodArg> a) {
      one(c, a.empty() ? MethodArg{} : a[0]);
    };
    m.makeRoutine = std::move(makeRoutine);
    info_->methods[name] = std::move(m);
    return *this;
  }

  TypeBuilder& addList(const std::string& name, std::vector<MethodArgKind> kinds,
                       std::function<void(Component&, std::span<const MethodArg>)> callWith) {
    MethodInfo m{name, kinds.empty() ? MethodArgKind::None : kinds[0]};
    m.call = [list = callWith](Component& c, const MethodArg& a) {
      list(c, std::span<const MethodArg>(&a, 1));
    };
    m.args = std::move(kinds);
    m.callWith = std::move(callWith);
    info_->methods[name] = std::move(m);
    return *this;
  }

  TypeInfo* info_;
};

template <class T>
int TypeBuilder<T>::asInt(const MethodArg& a) {
  return detail::methodArgInt(a);
}
template <class T>
float TypeBuilder<T>::asFloat(const MethodArg& a) {
  return detail::methodArgFloat(a);
}
template <class T>
bool TypeBuilder<T>::asBool(const MethodArg& a) {
  return detail::methodArgBool(a);
}
template <class T>
std::string TypeBuilder<T>::asString(const MethodArg& a) {
  return detail::methodArgString(a);
}
template <class T>
Object* TypeBuilder<T>::asObject(const MethodArg& a) {
  return detail::methodArgObject(a);
}

}  // namespace engine

#define SKYWAY_CONCAT_INNER(a, b) a##b
#define SKYWAY_CONCAT(a, b) SKYWAY_CONCAT_INNER(a, b)

// Registers a component type under its class name; chain .base<B>() and .method(...) calls.
#define SKYWAY_REGISTER_AS(T, NAME)                                           \
  [[maybe_unused]] static auto SKYWAY_CONCAT(skywayRegistration_, __LINE__) = \
      ::engine::registerComponent<T>(NAME)
#define SKYWAY_REGISTER(T) SKYWAY_REGISTER_AS(T, #T)
