#pragma once
// The base of the widgets a player presses or drags. A widget that is not interactable (itself,
// or through a canvas group above it) still catches the pointer, so nothing below it reacts,
// but does nothing with it.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Selectable : public Component, public PointerHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;

  void describe(Fields& f) override;

  bool isInteractable() const;
  bool isPressed() const { return pressed_; }

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp; }
  void onPointerDown(PointerEventData& e) override;
  void onPointerUp(PointerEventData& e) override;
  void onDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
