/*
 * Creates the objects a scene owns, giving each a serial drawn from the engine, and finds its
 * roots by skipping parented objects and those marked as deleting.
 */
#include "engine/core/Scene.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int buildIndex, bool live)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex), live_(live) {}

// Defined here, where GameObject is complete, because destroying the vector of unique_ptr needs
// the full type.
Scene::~Scene() = default;

GameObject* Scene::createObject(std::string name) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  objects_.back()->serial_ = engine_.newObjectSerial();
  return objects_.back().get();
}

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& g : objects_)
    if (!g->deleting_ && !g->transform().parent()) roots.push_back(g.get());
  return roots;
}

}  // namespace engine
