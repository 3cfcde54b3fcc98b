#pragma once
// A background that scrolls its texture upward forever.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"

class repeatBackground : public engine::Component {
 public:
  float scrollSpeed = 0.5f;
  engine::Ref<engine::MeshRenderer> rend;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
};
