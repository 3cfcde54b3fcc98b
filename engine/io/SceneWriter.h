#pragma once
// Turns object trees into a scene document: the work behind SceneFile::write.

#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/Fields.h"
#include "engine/io/JsonPath.h"

namespace engine {

class GameObject;
class Object;

class SceneWriter {
 public:
  // False with `error` when a component's type is not registered.
  bool write(std::span<GameObject* const> roots, nlohmann::json& document, std::string& error);

 private:
  void number(GameObject& object);
  nlohmann::json writeObject(GameObject& object, const JsonPath& path);
  nlohmann::json writeValue(const FieldHandle& field, const JsonPath& path);
  nlohmann::json writeFields(const FieldList& fields, const JsonPath& path);

  std::unordered_map<const Object*, int64_t> ids_;
  int64_t nextId_ = 1;
  std::string error_;
};

}  // namespace engine
