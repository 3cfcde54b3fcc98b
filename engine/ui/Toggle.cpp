/*
 * Flips between on and off and keeps that state in line with an optional group. Clicks and code go
 * through set, which applies the group's rule first, then stores the state, lets the group switch
 * the others off, and notifies last. The toggle joins its group when enabled and leaves it when
 * disabled.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/ToggleGroup.h"

namespace engine {

SKYWAY_REGISTER(Toggle).base<Selectable>();

void Toggle::describe(Fields& f) {
  Selectable::describe(f);
  f("isOn", isOn_)("graphic", graphic)("group", group_)("onValueChanged", onValueChanged);
}

void Toggle::awake() {
  showGraphic();
}

void Toggle::onEnable() {
  if (ToggleGroup* g = group_.get()) g->registerToggle(*this);
}

void Toggle::onDisable() {
  Selectable::onDisable();
  if (ToggleGroup* g = group_.get()) g->unregisterToggle(*this);
}

void Toggle::setGroup(ToggleGroup* g) {
  if (ToggleGroup* old = group_.get()) old->unregisterToggle(*this);
  group_.reset(g);
  // A disabled toggle is not registered here; onEnable does it later.
  if (g && isActiveAndEnabled()) {
    g->registerToggle(*this);
    if (isOn_) g->notifyToggleOn(*this);
  }
}

void Toggle::set(bool on, bool notify) {
  if (on == isOn_) return;
  ToggleGroup* g = group_.get();
  const bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (grouped && !on && !g->allowSwitchOff) {
    bool otherOn = false;
    for (Toggle* t : g->activeToggles()) otherOn = otherOn || t != this;
    if (!otherOn) return;  // the group keeps one on
  }
  // Stored before notifyToggleOn, because without allowSwitchOff the others refuse to go off
  // unless they find another toggle on, here this one.
  isOn_ = on;
  if (grouped && on) g->notifyToggleOn(*this);
  showGraphic();
  if (notify) onValueChanged.invoke(isOn_);
}

void Toggle::showGraphic() {
  if (Graphic* check = graphic.get()) check->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, 0.0f, true);
}

void Toggle::onPointerClick(PointerEventData& e) {
  if (e.button == PointerButton::Left && isInteractable()) setIsOn(!isOn_);
}

}  // namespace engine
