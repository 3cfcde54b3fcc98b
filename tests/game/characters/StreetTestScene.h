#pragma once
// A flat walkway in a fresh engine for the street tests: the navigation mesh over a square
// floor, the population registry, a player with a police caller, and pedestrians built in code
// (body, capsule, agent, mover, brain) or from the game's templates. The mission side is faked
// by small components registered under its names, which is how the street reaches it.

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

#include "engine/anim/AnimatorService.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/characters/AICharacterControl.h"
#include "game/vehicles/AIContoller.h"
#include "kits/ui/CharacterMover.h"

namespace streettest {

// One frame is one physics step, so a contact and its reaction land in the same frame.
constexpr float kFrame = 0.02f;

// Stands in for the player's police caller: counts the calls.
class FakePoliceCaller : public engine::Component {
 public:
  int calls = 0;
  void policeCall() { ++calls; }
};

// Stands in for the mission manager: counts the game overs.
class FakeMissionManager : public engine::Component {
 public:
  int gameOvers = 0;
  void GameOverFunction() { ++gameOvers; }
};

class StreetScene : public ::testing::Test {
 protected:
  StreetScene() {
    engine.addService<engine::PhysicsWorld>();
    engine.addService<engine::NavigationService>();
    engine.addService<engine::TemplateLibrary>();
    engine.addService<engine::AnimatorService>();
    engine.addService<engine::AudioMixer>();
  }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  // A `size` x `size` walkway centred on the origin, its top at y = 0. With `toTheEdge` the mesh
  // covers the whole floor (no margin for the agents' radius).
  void floor(float size = 40.0f, bool toTheEdge = false) {
    engine::NavMeshBuildInput input;
    input.addBox({0, -0.1f, 0}, {size, 0.2f, size}, engine::NavMesh::kWalkableArea);
    engine::NavMeshBuildSettings settings;
    if (toTheEdge) settings.agentRadius = 0;
    ASSERT_TRUE(engine.service<engine::NavigationService>().build(input, settings));
  }

  AIContoller* registry(int current = 0, int max = 8) {
    engine::GameObject* g = engine::GameObject::create("AIContoller");
    return g->addComponent<AIContoller>([&](AIContoller& c) {
      c.currentHumans = current;
      c.maxHumans = max;
    });
  }

  engine::GameObject* player(const engine::Vector3& at = {10, 0, 0}) {
    engine::GameObject* g = engine::GameObject::create("Player");
    g->setTag("Player");
    g->transform().setPosition(at);
    police = g->addComponent<FakePoliceCaller>();
    return g;
  }

  // A pedestrian as the scene builds one: kinematic body, capsule tagged "Human", agent, mover.
  AICharacterControl* pedestrian(const engine::Vector3& at = {0, 0, 0},
                                 const std::string& deadBody = "") {
    engine::GameObject* g = engine::GameObject::create("Pedestrian");
    g->setTag("Human");
    g->transform().setPosition(at);
    g->addComponent<engine::Rigidbody>([](engine::Rigidbody& b) {
      b.setIsKinematic(true);
      b.setUseGravity(false);
    });
    g->addComponent<engine::CapsuleCollider>([](engine::CapsuleCollider& c) {
      c.setCenter({0, 0.9f, 0});
      c.setRadius(0.3f);
      c.setHeight(1.8f);
    });
    g->addComponent<engine::NavMeshAgent>([](engine::NavMeshAgent& a) {
      a.speed = 3.0f;
      a.acceleration = 50.0f;
      a.stoppingDistance = 0.5f;
      a.radius = 0.35f;
    });
    g->addComponent<ui::CharacterMover>();
    return track(
        g->addComponent<AICharacterControl>([&](AICharacterControl& c) { c.DeadBody = deadBody; }));
  }

  // Pedestrians by their brain. A brain that dies during a step has removed itself by the end
  // of that step, so after a step the tests ask here, where its pointer is only a key.
  AICharacterControl* track(AICharacterControl* brain) {
    if (brain) brains_[brain] = {brain, &brain->gameObject()};
    return brain;
  }
  bool fell(const AICharacterControl* brain) const {
    auto it = brains_.find(brain);
    if (it == brains_.end()) {
      ADD_FAILURE() << "not a tracked pedestrian";
      return false;
    }
    return !it->second.brain || it->second.brain->isDead();
  }
  // The pedestrian's object, which outlives its brain for a while.
  engine::GameObject* bodyOf(const AICharacterControl* brain) const {
    auto it = brains_.find(brain);
    return it == brains_.end() ? nullptr : it->second.body.get();
  }
  // The ragdoll a death left, while it lasts: the scene's first copy of the "DeadBody" template.
  engine::GameObject* ragdoll() {
    for (engine::GameObject* g : engine.activeScene().rootObjects())
      if (g->name().rfind("DeadBody", 0) == 0) return g;
    return nullptr;
  }

  void run(float seconds) { engine.run(static_cast<int>(seconds / kFrame + 0.5f), kFrame); }

  engine::Engine engine;
  FakePoliceCaller* police = nullptr;

 private:
  struct Tracked {
    engine::Ref<AICharacterControl> brain;
    engine::Ref<engine::GameObject> body;
  };
  std::unordered_map<const AICharacterControl*, Tracked> brains_;
};

}  // namespace streettest
