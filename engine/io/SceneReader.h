/*
 * Declares a reader that takes a JSON scene document apart into objects, components and field
 * values. Its calls share one table of objects by id and one list of references still to be filled
 * in, since the writer lets a reference name an object that comes later in the document.
 */
#pragma once
// Turns a parsed scene document into objects: the work behind SceneFile::build.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/io/JsonPath.h"
#include "engine/io/SceneFile.h"

namespace engine {

class SceneReader {
 public:
  SceneReader(Scene& scene, std::string fileName) : scene_(scene), fileName_(std::move(fileName)) {}

  // Builds every root object of `document` under `parent`; on an error destroys what it made.
  SceneLoadResult build(const nlohmann::json& document, Transform* parent);

 private:
  // The handle points at the field's own storage, so whatever holds the field must neither move
  // nor be freed before the reference is resolved.
  struct PendingRef {
    FieldHandle field;
    int64_t id;
    std::string path;
  };

  GameObject* readObject(const nlohmann::json& value, const JsonPath& path, Transform* parent,
                         int depth);
  void readComponent(GameObject& object, const nlohmann::json& value, const JsonPath& path);
  void readFieldMap(const FieldList& fields, const std::string& owner, const nlohmann::json& value,
                    const JsonPath& path);
  void readValue(const FieldHandle& field, const nlohmann::json& value, const JsonPath& path);
  float toFloat(const nlohmann::json& value, const JsonPath& path) const;
  void claimId(const nlohmann::json& value, const JsonPath& path, Object& object);
  void resolveReferences();

  // Must leave by throwing or ending the program, because returning from a noreturn function is
  // undefined behaviour.
  [[noreturn]] void fail(const JsonPath& path, const std::string& message) const;
  [[noreturn]] void fail(const std::string& path, const std::string& message) const;

  Scene& scene_;
  std::string fileName_;
  std::unordered_map<int64_t, Object*> ids_;
  std::unordered_map<int64_t, std::string> idPaths_;
  std::vector<PendingRef> refs_;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
