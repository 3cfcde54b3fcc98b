/*
 * Puts the linked slider back to 0 when called, and skips an unset link.
 */
#include "game/vehicles/steerReset.h"

#include "engine/ui/Slider.h"

SKYWAY_REGISTER(steerReset).method("resetSteer", &steerReset::resetSteer);

void steerReset::describe(engine::Fields& f) {
  Component::describe(f);
  f("Slider", Slider);
}

void steerReset::resetSteer() {
  if (Slider) Slider->setValue(0);
}
