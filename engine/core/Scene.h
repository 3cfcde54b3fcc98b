#pragma once
// A loaded scene: it owns its objects.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class Scene {
 public:
  Scene(Engine& engine, std::string name, int buildIndex, bool live = true);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  Engine& engine() const { return engine_; }
  // Objects of a scene that is not live (the template store) never get callbacks.
  bool live() const { return live_; }

  GameObject* createObject(std::string name = "GameObject");
  std::vector<GameObject*> rootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class Engine;
  Engine& engine_;
  std::string name_;
  int buildIndex_;
  bool live_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
};

}  // namespace engine
