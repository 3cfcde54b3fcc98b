#pragma once
// An engine with a memory preference store for the store screens, and small builders for the
// objects they point at.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ShopFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;

  engine::GameObject* object(const char* name, bool active = true) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->setActive(active);
    return g;
  }
  engine::Text* text(const char* name) {
    return engine::GameObject::create(name)->addComponent<engine::Text>();
  }
  engine::Button* button(const char* name) {
    return engine::GameObject::create(name)->addComponent<engine::Button>();
  }
  static void setCash(int cash) { engine::Prefs::setInt("TotalCash", cash); }
  static int cash() { return engine::Prefs::getInt("TotalCash"); }

  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
};
