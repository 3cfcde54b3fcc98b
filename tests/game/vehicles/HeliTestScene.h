#pragma once
// The arcade helicopter on a real physics world, loaded from its content template, and the
// small canvases the joystick tests press on.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/vehicles/GameLayers.h"
#include "game/vehicles/HeliRotorController.h"
#include "game/vehicles/HelicopterController.h"
#include "kits/driving/ControlFlags.h"

namespace heli_test {

constexpr float kFrame = 0.02f;  // one physics step per frame

inline std::string contentPath(const std::string& file) {
  const char* root = std::getenv("SKYWAY_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content/" + file;
}

class HeliScene : public ::testing::Test {
 protected:
  void SetUp() override { game::GameLayers::nameLayers(engine); }

  // A live copy of the arcade helicopter template, its body at `position`.
  TarnHeli::HelicopterController* spawn(const engine::Vector3& position,
                                        const engine::Quaternion& rotation = {1, 0, 0, 0}) {
    std::string error;
    engine::GameObject* t = engine.service<engine::TemplateLibrary>().load(
        contentPath("templates/helicopter_arcade.json"), &error);
    EXPECT_NE(t, nullptr) << error;
    if (!t) return nullptr;
    engine::GameObject* g = engine.instantiate(*t, position, rotation);
    heli = g->getComponent<TarnHeli::HelicopterController>();
    body = g->getComponent<engine::Rigidbody>();
    return heli;
  }

  // A weightless body without drag, so one step's velocity shows the forces exactly.
  TarnHeli::HelicopterController* spawnFree(const engine::Vector3& position,
                                            const engine::Quaternion& rotation = {1, 0, 0, 0}) {
    spawn(position, rotation);
    body->setUseGravity(false);
    body->setDrag(0);
    body->setAngularDrag(0);
    return heli;
  }

  engine::GameObject* ground(int layer, float size = 60) {
    engine::GameObject* g = engine::GameObject::create("Ground");
    g->setLayer(layer);
    g->transform().setPosition({0, -0.5f, 0});
    g->addComponent<engine::BoxCollider>()->setSize({size, 1, size});
    return g;
  }

  driving::ControlFlags& flags() { return engine.service<driving::ControlFlags>(); }

  engine::Engine engine;
  TarnHeli::HelicopterController* heli = nullptr;
  engine::Rigidbody* body = nullptr;
};

// A canvas of 1280 x 720 units on the default 1280 x 720 screen: one unit is one pixel.
inline engine::Canvas* makeCanvas() {
  engine::GameObject* g = engine::GameObject::create("Canvas");
  return g->addComponent<engine::Canvas>();
}

// An image under `parent`, anchored to the parent's bottom-left corner with its pivot at its
// centre, so its anchoredPosition is its screen position when the parent fills the screen.
inline engine::RectTransform* makeImage(const std::string& name, engine::Component& parent,
                                        engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  auto* rt = g->addComponent<engine::RectTransform>();
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  g->addComponent<engine::Image>();
  return rt;
}

}  // namespace heli_test
