/*
 * Turns a parsed document into live objects in two passes. build walks the roots; readObject and
 * readComponent create and fill the objects, claimId records their ids, and readValue writes each
 * field through a typed handle but sets references to ids aside in refs_. resolveReferences fills
 * those in once every id is known. A failed check throws from fail and unwinds to build, which
 * destroys the roots made so far and returns the message. The id tables and refs_ are not reset,
 * so a reader serves one build.
 */
#include "engine/io/SceneReader.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

// Deeper child chains than this are refused rather than risking the stack.
constexpr int kMaxDepth = 200;

// Thrown by fail and caught in build. It does not derive from std::exception, so it needs its own
// handler; its message already names the file, while the other handlers add the name.
struct ReadError {
  std::string message;
};

std::string describeJson(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "an integer";
    case json::value_t::number_float:
      return "a number";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      // The length shows what is wrong with a vector: two numbers for a position give "expected a
      // 3-vector, got an array of 2".
      return fmt::format("an array of {}", v.size());
    case json::value_t::object:
      return "an object";
    default:
      return "something else";
  }
}

// The registered name of a component type, or the demangled C++ name.
std::string readableTypeName(const std::string& mangled) {
  // The registered name is preferred because it is the one used in scene files. Types that are not
  // registered, such as records, fall through to the demangled name.
  for (const TypeInfo* t : TypeRegistry::instance().all())
    if (mangled == t->type.name()) return t->name;
  int status = 0;
  // The demangler returns a malloc'ed buffer, or null on failure, when the mangled name is used as
  // it is. free accepts both.
  char* plain = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string out = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Drops the 8 characters of the namespace, so "engine::Transform" reads "Transform".
  if (out.rfind("engine::", 0) == 0) out = out.substr(8);
  return out;
}

bool asInteger(const json& v, int64_t& out) {
  if (v.is_number_integer()) {
    out = v.get<int64_t>();
    return true;
  }
  if (v.is_number_unsigned()) {
    uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(u);
    return true;
  }
  if (v.is_number_float()) {
    // 3.0 is an integer written by a careless tool; 3.5 is not.
    double d = v.get<double>();
    // Doubles up to this bound still hold whole numbers exactly, so the cast below loses nothing.
    if (std::floor(d) != d || std::fabs(d) > 9.0e15) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  return false;
}

}  // namespace

// Does not return. Callers rely on that: the code after a failed check assumes that the check
// passed.
void SceneReader::fail(const std::string& path, const std::string& message) const {
  throw ReadError{path.empty() ? fmt::format("{}: {}", fileName_, message)
                               : fmt::format("{}: {}: {}", fileName_, path, message)};
}

void SceneReader::fail(const JsonPath& path, const std::string& message) const {
  fail(path.str(), message);
}

SceneLoadResult SceneReader::build(const json& document, Transform* parent) {
  SceneLoadResult result;
  // Opened outside the try block so that it is still in force during the clean-up at the end;
  // closing it earlier could wake objects that are about to be destroyed.
  Engine::LifecycleBatch batch(scene_.engine());
  try {
    const JsonPath root;
    const JsonPath objectsPath(root, "objects");
    const json& objects = document.at("objects");  // checked by SceneFile::parse
    // Reserving room for every root means that push_back in readObject cannot run out of memory
    // between creating a root and recording it, which would leave that root behind.
    roots_.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
      readObject(objects[i], JsonPath(objectsPath, i), parent, 0);
    // Has to wait until all roots are read, since a reference may point forward to an object later
    // in the file.
    resolveReferences();
    result.roots = std::move(roots_);
    return result;
  } catch (const ReadError& e) {
    // From here on the roots are still in roots_, because they are moved into the result only
    // after everything succeeded.
    result.error = e.message;
  } catch (const std::bad_alloc&) {
    result.error = fmt::format("{}: out of memory", fileName_);
  } catch (const std::exception& e) {
    result.error = fmt::format("{}: {}", fileName_, e.what());
  }
  // Nothing half-built stays behind; none of it has woken yet, so no callbacks run.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) Object::destroyImmediate(*it);
  roots_.clear();
  return result;
}

void SceneReader::claimId(const json& value, const JsonPath& path, Object& object) {
  int64_t id = 0;
  if (!asInteger(value, id)) fail(path, "expected an integer id, got " + describeJson(value));
  // Objects and components share this one table, so an object and a component may not use the same
  // number. A second use leaves the first entry in place, and the message can quote where that one
  // was.
  auto [it, fresh] = ids_.emplace(id, &object);
  if (!fresh) fail(path, fmt::format("duplicate id {} (first used at {})", id, idPaths_[id]));
  idPaths_[id] = path.str();
}

GameObject* SceneReader::readObject(const json& value, const JsonPath& path, Transform* parent,
                                    int depth) {
  if (!value.is_object()) fail(path, "expected an object, got " + describeJson(value));
  // Roots have depth 0, so a chain may reach depth 200, and the first object at 201 is refused.
  if (depth > kMaxDepth) fail(path, fmt::format("objects nest deeper than {} levels", kMaxDepth));
  auto name = value.find("name");
  if (name == value.end()) fail(path, "missing \"name\"");
  if (!name->is_string())
    fail(JsonPath(path, "name"), "expected a string, got " + describeJson(*name));

  // Check every key before creating anything, so a typo is reported by its own name.
  static const char* const known[] = {"id",     "name",       "tag",      "layer",
                                      "active", "position",   "rotation", "euler",
                                      "scale",  "components", "children"};
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok |= it.key() == k;
    if (!ok) fail(path, fmt::format("unknown key \"{}\"", it.key()));
  }
  if (value.contains("rotation") && value.contains("euler"))
    fail(path, "give either \"rotation\" or \"euler\", not both");

  GameObject* g = scene_.createObject(name->get<std::string>());
  if (depth == 0) roots_.push_back(g);  // known at once, so a failure can take it away again
  // Done before the placement is read, so the local values from the file are set last and are
  // relative to this parent.
  if (parent) g->transform().setParent(parent, false);
  if (auto it = value.find("id"); it != value.end()) claimId(*it, JsonPath(path, "id"), *g);

  if (auto it = value.find("tag"); it != value.end()) {
    if (!it->is_string())
      fail(JsonPath(path, "tag"), "expected a string, got " + describeJson(*it));
    g->setTag(it->get<std::string>());
  }
  if (auto it = value.find("layer"); it != value.end()) {
    int64_t layer = 0;
    if (!asInteger(*it, layer) || layer < 0 || layer > 31)
      fail(JsonPath(path, "layer"), "expected a layer number 0..31, got " + describeJson(*it));
    g->setLayer(static_cast<int>(layer));
  }
  Transform& t = g->transform();
  if (auto it = value.find("position"); it != value.end()) {
    // Read into a local and handed over by the setter, so the transform is changed only once all
    // three numbers are valid. The handle's null type is fine here, because readValue uses the
    // type only for enums, references, assets, lists and records.
    Vector3 p{0};
    readValue(FieldHandle{FieldKind::Vector3, &p, nullptr}, *it, JsonPath(path, "position"));
    t.setLocalPosition(p);
  }
  if (auto it = value.find("rotation"); it != value.end()) {
    Quaternion q = math::kIdentity;
    readValue(FieldHandle{FieldKind::Quaternion, &q, nullptr}, *it, JsonPath(path, "rotation"));
    t.setLocalRotation(q);
  }
  if (auto it = value.find("euler"); it != value.end()) {
    Vector3 e{0};
    readValue(FieldHandle{FieldKind::Vector3, &e, nullptr}, *it, JsonPath(path, "euler"));
    t.setLocalRotation(math::euler(e));
  }
  if (auto it = value.find("scale"); it != value.end()) {
    Vector3 s{1};
    readValue(FieldHandle{FieldKind::Vector3, &s, nullptr}, *it, JsonPath(path, "scale"));
    t.setLocalScale(s);
  }
  if (auto it = value.find("components"); it != value.end()) {
    const JsonPath list(path, "components");
    if (!it->is_array()) fail(list, "expected an array, got " + describeJson(*it));
    // Components are added in file order, and before the children are created.
    for (size_t i = 0; i < it->size(); ++i) readComponent(*g, (*it)[i], JsonPath(list, i));
  }
  if (auto it = value.find("children"); it != value.end()) {
    const JsonPath list(path, "children");
    if (!it->is_array()) fail(list, "expected an array, got " + describeJson(*it));
    for (size_t i = 0; i < it->size(); ++i)
      readObject((*it)[i], JsonPath(list, i), &g->transform(), depth + 1);
  }
  // Last, so children join an already inactive parent the same way as an active one.
  if (auto it = value.find("active"); it != value.end()) {
    if (!it->is_boolean())
      fail(JsonPath(path, "active"), "expected a boolean, got " + describeJson(*it));
    g->setActive(it->get<bool>());
  }
  return g;
}

void SceneReader::readComponent(GameObject& object, const json& value, const JsonPath& path) {
  if (!value.is_object()) fail(path, "expected a component object, got " + describeJson(value));
  // Keys are checked before the component is added, so a misspelt key is reported without creating
  // anything.
  for (auto it = value.begin(); it != value.end(); ++it) {
    const std::string& k = it.key();
    if (k != "type" && k != "id" && k != "enabled" && k != "fields")
      fail(path, fmt::format("unknown key \"{}\"", k));
  }
  auto typeIt = value.find("type");
  if (typeIt == value.end()) fail(path, "missing \"type\"");
  if (!typeIt->is_string())
    fail(JsonPath(path, "type"), "expected a string, got " + describeJson(*typeIt));
  const std::string& typeName = typeIt->get_ref<const std::string&>();
  const TypeInfo* type = TypeRegistry::instance().find(typeName);
  if (!type) fail(JsonPath(path, "type"), fmt::format("unknown component type \"{}\"", typeName));
  // A registered type without an add function can be referred to by fields but not created from a
  // file.
  if (!type->add)
    fail(JsonPath(path, "type"),
         fmt::format("component type \"{}\" is abstract and cannot be created", typeName));

  Component* c = type->add(object);
  if (!c) fail(JsonPath(path, "type"), fmt::format("could not add a \"{}\"", typeName));
  if (auto it = value.find("id"); it != value.end()) claimId(*it, JsonPath(path, "id"), *c);
  if (auto it = value.find("enabled"); it != value.end()) {
    if (!it->is_boolean())
      fail(JsonPath(path, "enabled"), "expected a boolean, got " + describeJson(*it));
    c->setEnabled(it->get<bool>());
  }
  if (auto it = value.find("fields"); it != value.end()) {
    FieldList fields;
    // The component lists handles to its own live members, and readFieldMap writes straight
    // through them. Members that the file leaves out keep the values they have.
    c->describe(fields);
    readFieldMap(fields, typeName, *it, JsonPath(path, "fields"));
  }
}

void SceneReader::readFieldMap(const FieldList& fields, const std::string& owner, const json& value,
                               const JsonPath& path) {
  if (!value.is_object()) fail(path, "expected an object of fields, got " + describeJson(value));
  // Walks the keys in the file and not the described fields, so an absent field is no error but an
  // unknown key is. Components and records share this code.
  for (auto it = value.begin(); it != value.end(); ++it) {
    const FieldList::Item* item = fields.find(it.key());
    if (!item) fail(path, fmt::format("unknown field \"{}\" of {}", it.key(), owner));
    readValue(item->field, it.value(), JsonPath(path, std::string_view(it.key())));
  }
}

float SceneReader::toFloat(const json& v, const JsonPath& path) const {
  const double d = v.get<double>();
  // Checked before the cast because a double beyond the float range has no valid conversion: 1e39
  // is refused, as the largest float is about 3.4e38.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
    fail(path, fmt::format("number {} is out of range for a float", d));
  return static_cast<float>(d);
}

void SceneReader::readValue(const FieldHandle& field, const json& v, const JsonPath& path) {
  auto expected = [&](const char* what) {
    fail(path, fmt::format("expected {}, got {}", what, describeJson(v)));
  };
  // Fills consecutive floats starting at out, so a vector type passed by the address of its x must
  // store its members side by side in order. A bad element may leave earlier ones written; build
  // then discards the object anyway.
  auto numbers = [&](float* out, size_t minCount, size_t maxCount, const char* what) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) expected(what);
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number())
        fail(JsonPath(path, i), "expected a number, got " + describeJson(v[i]));
      out[i] = toFloat(v[i], JsonPath(path, i));
    }
  };

  switch (field.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) expected("a boolean");
      *static_cast<bool*>(field.ptr) = v.get<bool>();
      break;
    case FieldKind::Int: {
      int64_t i = 0;
      if (!asInteger(v, i)) expected("an integer");
      // Refused instead of being cut down: 3000000000 is a whole number but does not fit a 32-bit
      // int.
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
        fail(path, fmt::format("integer {} is out of range", i));
      *static_cast<int*>(field.ptr) = static_cast<int>(i);
      break;
    }
    case FieldKind::Float:
      if (!v.is_number()) expected("a number");
      *static_cast<float*>(field.ptr) = toFloat(v, path);
      break;
    case FieldKind::Double:
      if (!v.is_number()) expected("a number");
      *static_cast<double*>(field.ptr) = v.get<double>();
      break;
    case FieldKind::String:
      if (!v.is_string()) expected("a string");
      *static_cast<std::string*>(field.ptr) = v.get<std::string>();
      break;
    case FieldKind::Vector2:
      numbers(&static_cast<Vector2*>(field.ptr)->x, 2, 2, "a 2-vector");
      break;
    case FieldKind::Vector3:
      numbers(&static_cast<Vector3*>(field.ptr)->x, 3, 3, "a 3-vector");
      break;
    case FieldKind::Vector4:
      numbers(&static_cast<Vector4*>(field.ptr)->x, 4, 4, "a 4-vector");
      break;
    case FieldKind::Quaternion: {
      float xyzw[4];
      // The file puts w last and the constructor takes it first, so [0, 0, 0, 1] becomes
      // Quaternion(1, 0, 0, 0), the identity.
      numbers(xyzw, 4, 4, "a quaternion [x, y, z, w]");
      *static_cast<Quaternion*>(field.ptr) = Quaternion(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
      break;
    }
    case FieldKind::Color: {
      // Alpha starts at 1 and stays so when only three numbers are given: [1, 0.5, 0] becomes (1,
      // 0.5, 0, 1).
      float rgba[4] = {1, 1, 1, 1};
      numbers(rgba, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
      *static_cast<Color*>(field.ptr) = Color(rgba[0], rgba[1], rgba[2], rgba[3]);
      break;
    }
    case FieldKind::Enum: {
      if (!v.is_string()) expected("an enum value name");
      const std::string& name = v.get_ref<const std::string&>();
      // Names must match exactly, including case. If none does, all valid names are joined for the
      // message.
      for (const EnumName& n : field.type->enumNames)
        if (name == n.name) {
          field.type->setEnum(field.ptr, n.value);
          return;
        }
      std::string choices;
      for (const EnumName& n : field.type->enumNames)
        choices += (choices.empty() ? "" : ", ") + std::string(n.name);
      fail(path, fmt::format("unknown enum value \"{}\" (expected one of {})", name, choices));
    }
    case FieldKind::GameObjectRef:
    case FieldKind::ComponentRef: {
      // Null needs no lookup, so it is set at once and never enters refs_.
      if (v.is_null()) {
        field.type->setRef(field.ptr, nullptr);
        break;
      }
      // Only an object whose single member is "ref" passes; {"ref": 1, "name": "x"} is refused
      // like any other wrong shape.
      auto ref = v.is_object() && v.size() == 1 ? v.find("ref") : v.end();
      int64_t id = 0;
      if (ref == v.end() || !asInteger(*ref, id)) expected("a reference {\"ref\": id} or null");
      // The path is spelled out now because its nodes live on the stack and are gone by the time
      // references resolve. The handle keeps the field's address, so the field must not move until
      // then.
      refs_.push_back(PendingRef{field, id, path.str()});
      break;
    }
    case FieldKind::AssetRef: {
      if (v.is_null()) {
        field.type->setAsset(field.ptr, nullptr);
        break;
      }
      if (!v.is_string()) expected("an asset path or null");
      const std::string& assetPath = v.get_ref<const std::string&>();
      std::string error;
      std::shared_ptr<Asset> asset = AssetLibrary::instance().load(assetPath, error);
      if (!asset) fail(path, error);
      // Checked before setting, because the library returns the common Asset type and the field
      // may hold only one kind of it.
      if (!field.type->acceptsAsset(asset.get()))
        fail(path, fmt::format("asset \"{}\" is not a {}", assetPath,
                               readableTypeName(field.type->name)));
      field.type->setAsset(field.ptr, std::move(asset));
      break;
    }
    case FieldKind::List: {
      if (!v.is_array()) expected("a list");
      const ValueType& t = *field.type;
      // Sized once, before any element is read: pending references keep the addresses of elements,
      // and a later resize could move them. An empty array empties the list.
      t.resize(field.ptr, v.size());
      for (size_t i = 0; i < v.size(); ++i)
        readValue(FieldHandle{t.elementKind, t.at(field.ptr, i), t.element}, v[i],
                  JsonPath(path, i));
      break;
    }
    case FieldKind::Struct: {
      if (!v.is_object()) expected("a record object");
      FieldList fields;
      // A record describes its members as a component does, so records and lists nest by recursion
      // through readFieldMap.
      field.type->describe(field.ptr, fields);
      readFieldMap(fields, "record " + readableTypeName(field.type->name), v, path);
      break;
    }
  }
}

void SceneReader::resolveReferences() {
  for (const PendingRef& r : refs_) {
    auto it = ids_.find(r.id);
    if (it == ids_.end())
      fail(r.path, fmt::format("dangling reference: no object or component has id {}", r.id));
    Object* target = it->second;
    const ValueType& t = *r.field.type;
    if (r.field.kind == FieldKind::GameObjectRef) {
      // A component id in an object field stands for its owner: if component 10 sits on object 1,
      // {"ref": 10} sets object 1.
      if (auto* c = dynamic_cast<Component*>(target)) target = &c->gameObject();
    } else if (auto* g = dynamic_cast<GameObject*>(target)) {
      // An object stands for its first component the field can hold (its transform included).
      target = nullptr;
      // The order of the components decides when several fit; to reach a later one, the file has
      // to use that component's own id.
      for (const auto& c : g->components())
        if (t.accepts(c.get())) {
          target = c.get();
          break;
        }
      if (!target)
        fail(r.path, fmt::format("id {} is the object \"{}\", which has no {}", r.id, g->name(),
                                 readableTypeName(t.name)));
    }
    // Catches a component id whose type the field cannot hold; a component found by the search
    // above has already passed this test.
    if (!t.accepts(target)) {
      const TypeInfo* info = dynamic_cast<Component*>(target)
                                 ? TypeRegistry::instance().of(*static_cast<Component*>(target))
                                 : nullptr;
      fail(r.path, fmt::format("id {} is a {}, expected {}", r.id,
                               info ? info->name : std::string("component of another type"),
                               readableTypeName(t.name)));
    }
    // Fields resolved before a later failure need no undoing, since build then destroys all the
    // objects that were read.
    t.setRef(r.field.ptr, target);
  }
}

}  // namespace engine
