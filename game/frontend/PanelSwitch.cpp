/*
 * Each operation acts on the panel its caller passes and ignores a null one; Toggle inverts the
 * panel's own active flag, so no state is kept here.
 */
#include "game/frontend/PanelSwitch.h"

#include "engine/core/GameObject.h"

SKYWAY_REGISTER(PanelSwitch)
    .method("Show", &PanelSwitch::Show)
    .method("Hide", &PanelSwitch::Hide)
    .method("Toggle", &PanelSwitch::Toggle);

void PanelSwitch::Show(engine::GameObject* panel) {
  if (panel) panel->setActive(true);
}

void PanelSwitch::Hide(engine::GameObject* panel) {
  if (panel) panel->setActive(false);
}

void PanelSwitch::Toggle(engine::GameObject* panel) {
  if (panel) panel->setActive(!panel->activeSelf());
}
