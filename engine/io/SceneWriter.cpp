/*
 * Turns object trees into a JSON document in two passes. The first gives an id to each object and
 * each component other than a transform; the second writes them, looking up those ids wherever a
 * field refers to another object. Field values go through one recursive function that picks the
 * JSON form by field kind. Ids, the id counter and the first error live in the writer and are not
 * reset by a write, so use a fresh writer for each document.
 */
#include "engine/io/SceneWriter.h"

#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
namespace {

using nlohmann::json;

// The shortest decimal that reads back as the same float, so files say 0.1 and not
// 0.10000000149011612 and a load-write-load round trip is exact.
json floatValue(float f) {
  const std::string text = fmt::format("{}", f);
  return std::strtod(text.c_str(), nullptr);
}

// Reads n floats in a row starting at v, so callers passing the address of x rely on the other
// members following it directly in memory.
json floats(const float* v, size_t n) {
  json a = json::array();
  for (size_t i = 0; i < n; ++i) a.push_back(floatValue(v[i]));
  return a;
}

}  // namespace

// The document is assigned only after the error check, so a failed write leaves the caller's
// document as it was.
bool SceneWriter::write(std::span<GameObject* const> roots, json& document, std::string& error) {
  // Ids first, so references may point forwards.
  for (GameObject* g : roots) number(*g);
  json objects = json::array();
  const JsonPath root;
  const JsonPath objectsPath(root, "objects");
  for (size_t i = 0; i < roots.size(); ++i)
    objects.push_back(writeObject(*roots[i], JsonPath(objectsPath, i)));
  if (!error_.empty()) {
    error = error_;
    return false;
  }
  document = json::object();
  document["objects"] = std::move(objects);
  return true;
}

// Numbers depth first: an object, its components, then its children. A root with one component
// besides its transform and one child gives root 1, component 2, child 3. Transforms get no id
// because their values are stored in the object itself.
void SceneWriter::number(GameObject& g) {
  ids_[&g] = nextId_++;
  for (const auto& c : g.components())
    if (!dynamic_cast<const Transform*>(c.get())) ids_[c.get()] = nextId_++;
  for (size_t i = 0; i < g.childCount(); ++i) number(g.child(i));
}

json SceneWriter::writeObject(GameObject& g, const JsonPath& path) {
  json o = json::object();
  // Relies on the numbering pass having run, as operator[] would otherwise insert and write id 0.
  o["id"] = ids_[&g];
  o["name"] = g.name();
  o["tag"] = g.tag();
  o["layer"] = g.layer();
  o["active"] = g.activeSelf();
  const Transform& t = g.transform();
  o["position"] = floats(&t.localPosition().x, 3);
  const Quaternion& q = t.localRotation();
  // Copied out by name so the file order is x, y, z, w whatever the member order of Quaternion.
  const float xyzw[4] = {q.x, q.y, q.z, q.w};
  o["rotation"] = floats(xyzw, 4);
  o["scale"] = floats(&t.localScale().x, 3);

  json components = json::array();
  const JsonPath componentsPath(path, "components");
  for (const auto& c : g.components()) {
    if (dynamic_cast<const Transform*>(c.get())) continue;
    // Uses the count written so far, not the position in the object's list, so the path matches
    // the output. With a transform, A and B, component A is at index 0.
    const JsonPath cPath(componentsPath, components.size());
    const Component& component = *c;
    const TypeInfo* type = TypeRegistry::instance().of(component);
    if (!type) {
      // Only the first error is kept. The walk goes on, but write then returns false and drops the
      // result.
      if (error_.empty())
        error_ = fmt::format("{}: the component {} on \"{}\" has no registered type", cPath.str(),
                             typeid(component).name(), g.name());
      continue;
    }
    json cj = json::object();
    cj["type"] = type->name;
    cj["id"] = ids_[c.get()];
    cj["enabled"] = c->enabled();
    FieldList fields;
    // Fills the list with names and with handles into the live component, which are read straight
    // away.
    c->describe(fields);
    cj["fields"] = writeFields(fields, JsonPath(cPath, "fields"));
    components.push_back(std::move(cj));
  }
  if (!components.empty()) o["components"] = std::move(components);

  if (g.childCount() > 0) {
    json children = json::array();
    const JsonPath childrenPath(path, "children");
    for (size_t i = 0; i < g.childCount(); ++i)
      children.push_back(writeObject(g.child(i), JsonPath(childrenPath, i)));
    o["children"] = std::move(children);
  }
  return o;
}

json SceneWriter::writeFields(const FieldList& fields, const JsonPath& path) {
  json out = json::object();
  // A name listed twice keeps the last value. The default JSON object type sorts its keys, so
  // fields come out by name and not in the order described.
  for (const auto& item : fields.items)
    out[item.name] = writeValue(item.field, JsonPath(path, std::string_view(item.name)));
  return out;
}

// The kind must match what the pointer really refers to, since the casts below check nothing.
json SceneWriter::writeValue(const FieldHandle& f, const JsonPath& path) {
  switch (f.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(f.ptr);
    case FieldKind::Int:
      return *static_cast<const int*>(f.ptr);
    case FieldKind::Float:
      return floatValue(*static_cast<const float*>(f.ptr));
    case FieldKind::Double:
      return *static_cast<const double*>(f.ptr);
    case FieldKind::String:
      return *static_cast<const std::string*>(f.ptr);
    case FieldKind::Vector2:
      return floats(&static_cast<const Vector2*>(f.ptr)->x, 2);
    case FieldKind::Vector3:
      return floats(&static_cast<const Vector3*>(f.ptr)->x, 3);
    case FieldKind::Vector4:
      return floats(&static_cast<const Vector4*>(f.ptr)->x, 4);
    case FieldKind::Quaternion: {
      const Quaternion& q = *static_cast<const Quaternion*>(f.ptr);
      const float xyzw[4] = {q.x, q.y, q.z, q.w};
      return floats(xyzw, 4);
    }
    case FieldKind::Color: {
      const Color& c = *static_cast<const Color*>(f.ptr);
      const float rgba[4] = {c.r, c.g, c.b, c.a};
      return floats(rgba, 4);
    }
    case FieldKind::Enum: {
      // Read through the type's own accessor, because a bare pointer doesn't tell how wide the
      // enum is.
      const int64_t v = f.type->getEnum(f.ptr);
      // When two names share a value, the first one listed is written.
      for (const EnumName& n : f.type->enumNames)
        if (n.value == v) return n.name;
      Log::warning(
          fmt::format("{}: enum value {} has no name; written as a number", path.str(), v));
      return v;
    }
    case FieldKind::GameObjectRef:
    case FieldKind::ComponentRef: {
      const Object* o = f.type->getRef(f.ptr);
      if (!o) return nullptr;
      // A transform is written as its object; reading maps it back to the transform.
      if (const auto* t = dynamic_cast<const Transform*>(o)) o = &t->gameObject();
      // Uses find because operator[] would add an entry with id 0 for an object that was never
      // numbered.
      auto it = ids_.find(o);
      if (it == ids_.end()) {
        Log::warning(
            fmt::format("{}: refers to \"{}\" outside the written objects; written as null",
                        path.str(), o->name()));
        return nullptr;
      }
      // Gives an object with one key, such as {"ref": 3}.
      return json{{"ref", it->second}};
    }
    case FieldKind::AssetRef: {
      std::shared_ptr<Asset> a = f.type->getAsset(f.ptr);
      if (!a) return nullptr;
      if (a->path().empty()) {
        Log::warning(fmt::format("{}: an asset without a path; written as null", path.str()));
        return nullptr;
      }
      return a->path();
    }
    case FieldKind::List: {
      const ValueType& t = *f.type;
      void* list = f.ptr;
      json a = json::array();
      // Each element gets a handle of its own and goes back through this function, so lists of
      // lists or of structs need no extra code.
      for (size_t i = 0, n = t.size(list); i < n; ++i)
        a.push_back(
            writeValue(FieldHandle{t.elementKind, t.at(list, i), t.element}, JsonPath(path, i)));
      return a;
    }
    case FieldKind::Struct: {
      FieldList fields;
      f.type->describe(f.ptr, fields);
      // A struct becomes a nested object, with its members directly under the current path.
      return writeFields(fields, path);
    }
  }
  return nullptr;
}

}  // namespace engine
