#pragma once
// A 1280 x 720 canvas (one unit is one pixel) and small widgets on it for the kit's tests.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

constexpr float kFrame = 1.0f / 60.0f;

class UiScene : public ::testing::Test {
 protected:
  UiScene() {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    engine.addService<engine::GuiDrawList>();
  }
  void TearDown() override { EXPECT_TRUE(engine.missingServices().empty()); }

  engine::Canvas* canvas() {
    if (!canvas_) canvas_ = engine::GameObject::create("Canvas")->addComponent<engine::Canvas>();
    return canvas_;
  }

  // An element under `parent` (the canvas when null), anchored at the parent's bottom left with
  // its pivot at its centre: its anchoredPosition is its screen position.
  engine::RectTransform* element(const std::string& name, engine::Vector2 position,
                                 engine::Vector2 size, engine::Component* parent = nullptr,
                                 bool raycastTarget = true) {
    engine::GameObject* g = engine::GameObject::create(name);
    g->transform().setParent(&(parent ? *parent : *canvas()).transform(), false);
    auto* rt = g->addComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    g->addComponent<engine::Image>()->raycastTarget = raycastTarget;
    return rt;
  }

  engine::EventSystem& events() { return engine.service<engine::EventSystem>(); }
  engine::VirtualInputRegistry& registry() {
    return engine.service<engine::InputSystem>().virtualInput();
  }

  engine::Engine engine;
  engine::Canvas* canvas_ = nullptr;
};

}  // namespace ui_test
