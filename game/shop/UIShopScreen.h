#pragma once
// A placeholder shop screen: two buttons the scene wires itself.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class UIShopScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> btn_;
  engine::Ref<engine::Button> btn_Back;

  void describe(engine::Fields& f) override;
};
