#pragma once
// A pulsing alert: its object swells by a fifth with an elastic ease, fifty times.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class UIBlinkingEffect : public engine::Component {
 public:
  engine::Ref<engine::GameObject> AlertObj;

  void describe(engine::Fields& f) override;
  void onEnable() override;
};
