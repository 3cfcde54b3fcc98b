#pragma once
// Object templates loaded from files into the engine's template scene, cached by path.
// `engine.instantiate(*root, ...)` makes live copies.

#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"

namespace engine {

class GameObject;

class TemplateLibrary : public Service {
 public:
  explicit TemplateLibrary(Engine& engine) : Service(engine) {}

  // The root object of the template file at `path` (one root object), loaded on first use.
  // Null on an error, which is logged and, when asked for, returned in `error`.
  GameObject* load(const std::string& path, std::string* error = nullptr);

  // Forgets the cache; the loaded templates stay in the template scene.
  void clear() { cache_.clear(); }

 private:
  std::map<std::string, Ref<GameObject>, std::less<>> cache_;
};

}  // namespace engine
