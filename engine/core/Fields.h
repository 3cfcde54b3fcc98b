/*
 * Inside describe(), a call such as f("speed", speed) picks FieldTraits for the member's type at
 * compile time and passes a FieldHandle to the virtual visit(), so one describe() serves any
 * visitor. The handle carries the kind, the member's address and, for richer types, a ValueType
 * whose function pointers read and write through void*. FieldList is the visitor that stores
 * handles for later use. Handles borrow the instance's memory, so they must not outlive it. The
 * macros at the end build the tables behind enumEntries().
 */
#pragma once
// Field reflection: each component lists its saved fields once, in describe(Fields&), and the
// same list drives scene files, the deep copy of instantiate and the rig and scene tools.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class GameObject;
class Asset;
class Fields;

enum class FieldKind {
  Bool, Int, Float, Double, String, Vector2, Vector3, Vector4, Quaternion, Color,
  Enum, GameObjectRef, ComponentRef, AssetRef, List, Struct
};
const char* fieldKindName(FieldKind kind);

struct EnumName {
  const char* name;
  int64_t value;
};

// Describes a value type that is more than a plain number or text.
struct ValueType {
  // Decides which of the pointers below are set; those of other kinds stay null, so test the kind
  // before calling one.
  FieldKind kind;
  // Not a stable key: references, assets and records use typeid's implementation-defined text, and
  // enums and lists just the words "enum" and "list".
  std::string name;  // enum, component, asset or struct type name, for messages
  // Enum
  std::span<const EnumName> enumNames;
  int64_t (*getEnum)(const void*) = nullptr;
  void (*setEnum)(void*, int64_t) = nullptr;
  // GameObjectRef / ComponentRef
  bool (*accepts)(const Object*) = nullptr;
  Object* (*getRef)(const void*) = nullptr;
  void (*setRef)(void*, Object*) = nullptr;
  // AssetRef
  bool (*acceptsAsset)(const Asset*) = nullptr;
  std::shared_ptr<Asset> (*getAsset)(const void*) = nullptr;
  void (*setAsset)(void*, std::shared_ptr<Asset>) = nullptr;
  // List
  const ValueType* element = nullptr;
  FieldKind elementKind = FieldKind::Int;
  size_t (*size)(const void*) = nullptr;
  void (*resize)(void*, size_t) = nullptr;
  void* (*at)(void*, size_t) = nullptr;
  // Struct
  void (*describe)(void*, Fields&) = nullptr;
};

// A typed view of one field of one instance.
struct FieldHandle {
  FieldKind kind;
  // Borrowed. For a list element it points into the vector's storage, so a resize can leave it
  // dangling.
  void* ptr;
  const ValueType* type;  // null for plain kinds
};

// Declared without a body, so a field of an unsupported type fails to compile instead of failing
// at run time.
template <class T>
struct FieldTraits;

template <class T>
concept Describable = requires(T& t, Fields& f) { t.describe(f); };

class Fields {
 public:
  virtual ~Fields() = default;

  // Takes the member by non-const reference, so a visitor may read or overwrite it. Returning
  // *this lets calls be chained.
  template <class T>
  Fields& operator()(std::string_view name, T& value) {
    visit(name, FieldHandle{FieldTraits<T>::kind, &value, FieldTraits<T>::type()});
    return *this;
  }

  virtual void visit(std::string_view name, const FieldHandle& field) = 0;
};

// Collects the handles of an instance's fields in declaration order.
class FieldList : public Fields {
 public:
  struct Item {
    // An owned copy, because the view passed to visit() need not outlive the call.
    std::string name;
    FieldHandle field;
  };
  void visit(std::string_view name, const FieldHandle& field) override {
    items.push_back(Item{std::string(name), field});
  }
  // Linear search; with duplicate names the first wins, and null means not found. The pointer goes
  // stale when another visit() grows items.
  const Item* find(std::string_view name) const {
    for (const auto& i : items)
      if (i.name == name) return &i;
    return nullptr;
  }
  std::vector<Item> items;
};

// Writes src's value into dst (same kind and type). References found in `remap` are replaced.
using RefRemap = Object* (*)(Object*, void* context);
void copyField(const FieldHandle& dst, const FieldHandle& src, RefRemap remap = nullptr,
               void* context = nullptr);

// ---- Plain kinds.
#define SKYWAY_PLAIN_FIELD(T, K)                                  \
  template <>                                                     \
  struct FieldTraits<T> {                                         \
    static constexpr FieldKind kind = FieldKind::K;               \
    static const ValueType* type() { return nullptr; }            \
  };
// The null type means the kind alone tells how to read the pointer.
SKYWAY_PLAIN_FIELD(bool, Bool)
SKYWAY_PLAIN_FIELD(int, Int)
SKYWAY_PLAIN_FIELD(float, Float)
SKYWAY_PLAIN_FIELD(double, Double)
SKYWAY_PLAIN_FIELD(std::string, String)
SKYWAY_PLAIN_FIELD(Vector2, Vector2)
SKYWAY_PLAIN_FIELD(Vector3, Vector3)
SKYWAY_PLAIN_FIELD(Vector4, Vector4)
SKYWAY_PLAIN_FIELD(Quaternion, Quaternion)
SKYWAY_PLAIN_FIELD(Color, Color)
#undef SKYWAY_PLAIN_FIELD

// ---- Enums: the enum's namespace (or class, as a friend) declares enumEntries(E), most easily
// with SKYWAY_ENUM(E, A, B, C) or SKYWAY_ENUM_FRIEND inside a class.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
  { enumEntries(e) } -> std::convertible_to<std::span<const EnumName>>;
};

template <NamedEnum E>
struct FieldTraits<E> {
  static constexpr FieldKind kind = FieldKind::Enum;
  static const ValueType* type() {
    // Built once, on the first call. Its address then serves as the identity of E, which copyField
    // compares; the traits below work the same way.
    static const ValueType t = [] {
      ValueType v{FieldKind::Enum, "enum"};
      v.enumNames = enumEntries(E{});
      v.getEnum = [](const void* p) { return static_cast<int64_t>(*static_cast<const E*>(p)); };
      // Stores x without looking it up in the name table, so a caller with unchecked input has to
      // check it first.
      v.setEnum = [](void* p, int64_t x) { *static_cast<E*>(p) = static_cast<E>(x); };
      return v;
    }();
    return &t;
  }
};

// Returns the first entry with this value, so of two enumerators sharing a value the earlier
// listed one is reported. A value not in the table gives an empty string.
template <NamedEnum E>
const char* enumName(E value) {
  for (const EnumName& n : enumEntries(value))
    if (n.value == static_cast<int64_t>(value)) return n.name;
  return "";
}

// The match is exact, including case. On failure, out keeps its old value.
template <NamedEnum E>
bool enumFromName(std::string_view name, E& out) {
  for (const EnumName& n : enumEntries(E{}))
    if (name == n.name) {
      out = static_cast<E>(n.value);
      return true;
    }
  return false;
}

// ---- References to scene objects and components.
template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr FieldKind kind =
      std::is_same_v<T, GameObject> ? FieldKind::GameObjectRef : FieldKind::ComponentRef;
  static const ValueType* type() {
    static const ValueType t = [] {
      ValueType v{kind, typeid(T).name()};
      // A null object is refused as well, since dynamic_cast of null gives null.
      v.accepts = [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; };
      v.getRef = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->get(); };
      // An object of the wrong type is stored as null, not rejected, so call accepts first where
      // the difference matters.
      v.setRef = [](void* p, Object* o) { static_cast<Ref<T>*>(p)->reset(dynamic_cast<T*>(o)); };
      return v;
    }();
    return &t;
  }
};

// ---- Assets (clips, textures, controllers) referenced by path.
template <class T>
  requires std::is_base_of_v<Asset, T>
struct FieldTraits<std::shared_ptr<T>> {
  static constexpr FieldKind kind = FieldKind::AssetRef;
  static const ValueType* type() {
    static const ValueType t = [] {
      ValueType v{kind, typeid(T).name()};
      v.acceptsAsset = [](const Asset* a) { return dynamic_cast<const T*>(a) != nullptr; };
      v.getAsset = [](const void* p) -> std::shared_ptr<Asset> {
        return *static_cast<const std::shared_ptr<T>*>(p);
      };
      // As with references, an asset of another type leaves an empty pointer.
      v.setAsset = [](void* p, std::shared_ptr<Asset> a) {
        *static_cast<std::shared_ptr<T>*>(p) = std::dynamic_pointer_cast<T>(a);
      };
      return v;
    }();
    return &t;
  }
};

// ---- Lists.
template <class T>
struct FieldTraits<std::vector<T>> {
  static constexpr FieldKind kind = FieldKind::List;
  static const ValueType* type() {
    static const ValueType t = [] {
      ValueType v{kind, "list"};
      // Nesting follows from this pair: for a vector of vector<int>, elementKind is List and
      // element describes vector<int>, whose own elementKind is Int with a null element.
      v.element = FieldTraits<T>::type();
      v.elementKind = FieldTraits<T>::kind;
      v.size = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
      v.resize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
      // There is no bounds check, so i must be below size(). The elements need addresses of their
      // own, which std::vector<bool> does not offer.
      v.at = [](void* p, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(p))[i]; };
      return v;
    }();
    return &t;
  }
};

// ---- Plain records with their own describe(Fields&).
template <class T>
  requires(Describable<T> && !std::is_base_of_v<Object, T>)
struct FieldTraits<T> {
  // Types derived from Object are excluded even if they have describe(), so one held by value does
  // not compile as a field; hold it through a Ref.
  static constexpr FieldKind kind = FieldKind::Struct;
  static const ValueType* type() {
    static const ValueType t = [] {
      ValueType v{kind, typeid(T).name()};
      v.describe = [](void* p, Fields& f) { static_cast<T*>(p)->describe(f); };
      return v;
    }();
    return &t;
  }
};

}  // namespace engine

// Enum name tables: SKYWAY_ENUM(ControlMode, Keyboard, Touch) next to the enum.
#define SKYWAY_PARENS ()
// The preprocessor will not expand a macro inside its own expansion, so the loop below advances
// only when its output is scanned again. Four levels of four calls give 4 x 4 x 4 x 4 = 256
// innermost scans, which limits how many names a list can hold.
#define SKYWAY_EXPAND(...) SKYWAY_EXPAND4(SKYWAY_EXPAND4(SKYWAY_EXPAND4(SKYWAY_EXPAND4(__VA_ARGS__))))
#define SKYWAY_EXPAND4(...) SKYWAY_EXPAND3(SKYWAY_EXPAND3(SKYWAY_EXPAND3(SKYWAY_EXPAND3(__VA_ARGS__))))
#define SKYWAY_EXPAND3(...) SKYWAY_EXPAND2(SKYWAY_EXPAND2(SKYWAY_EXPAND2(SKYWAY_EXPAND2(__VA_ARGS__))))
#define SKYWAY_EXPAND2(...) SKYWAY_EXPAND1(SKYWAY_EXPAND1(SKYWAY_EXPAND1(SKYWAY_EXPAND1(__VA_ARGS__))))
#define SKYWAY_EXPAND1(...) __VA_ARGS__
#define SKYWAY_FOR_EACH(macro, ...) __VA_OPT__(SKYWAY_EXPAND(SKYWAY_FOR_EACH_HELPER(macro, __VA_ARGS__)))
// For (M, A, B) this yields M(A) and then SKYWAY_FOR_EACH_AGAIN () (M, B). The next scan turns
// that into a fresh helper call, which yields M(B) and stops because __VA_OPT__ drops the tail
// when no names remain.
#define SKYWAY_FOR_EACH_HELPER(macro, a1, ...) \
  macro(a1) __VA_OPT__(SKYWAY_FOR_EACH_AGAIN SKYWAY_PARENS(macro, __VA_ARGS__))
#define SKYWAY_FOR_EACH_AGAIN() SKYWAY_FOR_EACH_HELPER
#define SKYWAY_ENUM_ENTRY(x) ::engine::EnumName{#x, static_cast<int64_t>(x)},

// The unnamed parameter only selects the overload. An enumerator left out of the list still
// compiles, but enumName gives "" for it and enumFromName cannot find it.
#define SKYWAY_ENUM(E, ...)                                                        \
  inline std::span<const ::engine::EnumName> enumEntries(E) {                      \
    using enum E;                                                                  \
    static const ::engine::EnumName table[] = {SKYWAY_FOR_EACH(SKYWAY_ENUM_ENTRY, __VA_ARGS__)}; \
    return table;                                                                  \
  }
// A friend defined in the class is found by argument-dependent lookup, through the class that
// encloses E.
#define SKYWAY_ENUM_FRIEND(E, ...) friend SKYWAY_ENUM(E, __VA_ARGS__)
