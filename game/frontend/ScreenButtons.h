#pragma once
// Binding a button to an operation of a screen, through a Ref so a click after the screen is
// gone does nothing. Shared by the menu screens that wire their own buttons.

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

namespace ScreenButtons {

template <class Screen>
void bind(Screen& screen, const engine::Ref<engine::Button>& button, void (Screen::*op)()) {
  if (!button) return;
  engine::Ref<Screen> self(&screen);
  button->onClick.addListener([self, op] {
    if (self) (self.get()->*op)();
  });
}

// Replaces the listeners code gave the button before (the scene's wiring stays); a null `op`
// leaves the button with nothing of its own to do.
template <class Screen>
void rebind(Screen& screen, const engine::Ref<engine::Button>& button, void (Screen::*op)()) {
  if (!button) return;
  button->onClick.removeAllListeners();
  if (op) bind(screen, button, op);
}

}  // namespace ScreenButtons
