#pragma once
// Scene and template files: JSON documents of objects, their transforms and components.
//
//   { "objects": [
//     { "id": 1, "name": "Player", "tag": "Player", "layer": 0, "active": true,
//       "position": [0, 0, 0], "rotation": [0, 0, 0, 1], "scale": [1, 1, 1],
//       "components": [
//         { "type": "SomeComponent", "id": 10, "enabled": true,
//           "fields": { "speed": 2.5, "target": {"ref": 1}, "clip": "sounds/click.wav",
//                       "mode": "Touch", "points": [[0,0,0],[1,2,3]], "tint": [1, 0.5, 0, 1],
//                       "record": {"a": 1} } } ],
//       "children": [ { ... } ] } ] }
//
// - Every key but "name" may be left out; the engine's defaults apply (tag "Untagged", layer 0,
//   active, identity placement, a component enabled). Placement is local to the parent.
// - "rotation" is a quaternion [x, y, z, w]; "euler": [x, y, z] in degrees may stand instead.
// - "id" numbers are unique within a file and shared by objects and components. A reference
//   field holds {"ref": id} or null (none). An object id in a component field means that
//   object's first component of the field's type; a component id in an object field means the
//   component's object. References resolve after every object of the file exists.
// - Component types and field names are the ones registered (SKYWAY_REGISTER and describe):
//   numbers, booleans and strings as themselves; vectors as arrays of 2, 3 or 4 numbers;
//   colours as [r, g, b] or [r, g, b, a]; enums by value name; assets by path (through the
//   AssetLibrary, null for none); records as objects of their fields; lists as arrays.
// - A template file is the same document with exactly one root object.
//
// Anything unexpected is an error: malformed JSON, a value of the wrong kind, an unknown key,
// component type, field or enum value, a duplicate id or a reference to no id. The message
// names the file, the JSON path and what was expected:
//   "level.json: objects[3].components[1].fields.speed: expected a number, got a string".
// These functions return errors and never log them; the callers that finish a load
// (JsonSceneBuilder, TemplateLibrary) log each error once.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SceneManager.h"

namespace engine {

class GameObject;
class Scene;
class Transform;

// The objects a build made (the file's root objects, in order), or why it failed.
struct SceneLoadResult {
  std::vector<GameObject*> roots;
  std::string error;
  bool ok() const { return error.empty(); }
};

// A parsed scene document, not yet turned into objects. Parsing touches no engine state, so it
// may run on a worker thread; building runs on the main thread.
class SceneFile : public PreparedScene {
 public:
  ~SceneFile() override;

  // Null with `error` set when the text is not a scene document. `fileName` is used in messages.
  static std::unique_ptr<SceneFile> parse(std::string_view text, std::string fileName,
                                          std::string& error);
  static std::unique_ptr<SceneFile> read(const std::string& path, std::string& error);

  const std::string& fileName() const { return fileName_; }
  size_t rootCount() const;

  // Creates the objects in `scene` (under `parent` when given) inside one lifecycle batch, so
  // every field is set before any object wakes. On an error nothing is left behind.
  SceneLoadResult build(Scene& scene, Transform* parent = nullptr) const;

  // The document for these root objects and everything under them, through the same registry.
  // References to objects outside the written trees are written as null, with a warning.
  // False with `error` when a component's type is not registered.
  static bool write(std::span<GameObject* const> roots, std::string& text, std::string& error);
  static bool write(const Scene& scene, std::string& text, std::string& error);
  static bool write(GameObject& root, std::string& text, std::string& error);

 private:
  struct Document;
  SceneFile();

  std::string fileName_;
  std::unique_ptr<Document> document_;
};

}  // namespace engine
