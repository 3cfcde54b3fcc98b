#pragma once
// A small world for the flight aids: an engine with input and physics, a level aircraft body
// with its flight model and the key state the flight model reads.

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"

namespace aidstest {

class AidsEngine : public engine::Engine {
 public:
  AidsEngine() {
    addService<engine::InputSystem>();
    addService<engine::PhysicsWorld>();
  }
};

// Installs a hand-set key state for the flight model for one test.
struct KeyScope {
  KeyScope() { game::FlightInput::setSource(&keys); }
  ~KeyScope() { game::FlightInput::setSource(nullptr); }
  game::FlightKeyState keys;
};

// A body without gravity carrying a GAircraft, at `position`, facing +Z.
inline engine::GameObject* makeAircraft(const engine::Vector3& position, float mass = 800) {
  engine::GameObject* g = engine::GameObject::create("aircraft");
  g->transform().setPosition(position);
  auto* rb = g->addComponent<engine::Rigidbody>();
  rb->setMass(mass);
  rb->setUseGravity(false);
  g->addComponent<engine::BoxCollider>();
  auto* a = g->addComponent<game::GAircraft>();
  a->globalDebugNodes = false;
  return g;
}

inline engine::GameObject* addBox(const engine::Vector3& centre, const engine::Vector3& size,
                                  const char* name = "box") {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setPosition(centre);
  g->addComponent<engine::BoxCollider>()->setSize(size);
  return g;
}

}  // namespace aidstest
