#pragma once
// A generated city in a fresh engine, with its navigation baked the way a scene load bakes it.

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavigationService.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/city/CityGenerator.h"

namespace city_test {

class CityScene : public ::testing::Test {
 protected:
  CityScene() {
    engine.addService<engine::PhysicsWorld>();
    engine.addService<engine::NavigationService>();
  }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  city::CityGenerator* build(int seed = 1, bool bake = true) {
    engine::GameObject* g = engine::GameObject::create("City");
    generator = g->addComponent<city::CityGenerator>([&](city::CityGenerator& c) { c.seed = seed; });
    if (bake) engine.service<engine::NavigationService>().buildFromScene();
    return generator;
  }

  engine::Engine engine;
  city::CityGenerator* generator = nullptr;
};

}  // namespace city_test
