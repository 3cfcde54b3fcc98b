/*
 * Turns the pointer callbacks it gets on top of Selectable into the onDown, onUp and onClick
 * events, with press() as the one path to a click.
 */
#include "engine/ui/Button.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace engine {

SKYWAY_REGISTER(Button).base<Selectable>().method("Press", &Button::press);

void Button::describe(Fields& f) {
  Selectable::describe(f);
  f("onClick", onClick)("onDown", onDown)("onUp", onUp)("clickSound", clickSound);
}

void Button::press() {
  if (!isInteractable()) return;
  // The sound comes before the listeners, since one of them may close the panel.
  AudioSource::playDetached(gameObject().engine(), clickSound);
  onClick.invoke();
}

void Button::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (e.button == PointerButton::Left && isInteractable()) onDown.invoke();
}

void Button::onPointerUp(PointerEventData& e) {
  // Read before the base call, which may clear the pressed state.
  const bool wasPressed = isPressed();
  Selectable::onPointerUp(e);
  if (wasPressed) onUp.invoke();
}

void Button::onPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left) press();
}

}  // namespace engine
