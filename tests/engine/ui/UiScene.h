#pragma once
// Small canvas builders shared by the UI tests and the UI benchmark.

#include <string>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace skyway_test {

inline engine::Canvas* makeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
  engine::GameObject* g = engine::GameObject::create(name);
  engine::Canvas* c = g->addComponent<engine::Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

// An element with an Image under `parent`, placed by anchors, pivot, position and size.
inline engine::RectTransform* makeElement(const std::string& name, engine::Component& parent,
                                          engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                          engine::Vector2 pivot, engine::Vector2 position,
                                          engine::Vector2 size, bool image = true) {
  engine::GameObject* g = engine::GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  auto* rt = g->addComponent<engine::RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  if (image) g->addComponent<engine::Image>();
  return rt;
}

// A centred box of `size` at `position` from the parent's centre.
inline engine::RectTransform* makeBox(const std::string& name, engine::Component& parent,
                                      engine::Vector2 position, engine::Vector2 size) {
  return makeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

}  // namespace skyway_test
