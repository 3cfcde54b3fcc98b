/*
 * Tracks whether the left button is held on a widget. A press counts only while the widget is
 * interactable, but a release clears the state regardless, so losing interactability mid-press
 * does not leave it pressed.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

SKYWAY_REGISTER(Selectable);

void Selectable::describe(Fields& f) {
  f("interactable", interactable)("targetGraphic", targetGraphic);
}

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(gameObject()).interactable;
}

void Selectable::onPointerDown(PointerEventData& e) {
  if (e.button == PointerButton::Left && isInteractable()) pressed_ = true;
}

void Selectable::onPointerUp(PointerEventData& e) {
  if (e.button == PointerButton::Left) pressed_ = false;
}

}  // namespace engine
