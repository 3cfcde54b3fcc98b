/*
 * Turns numbered button events into key flags on an aircraft. Press and release share setFlag and
 * differ only in the value written. setFlag asks aircraft() for its target at each event, so the
 * reference found in start is replaced when that aircraft is no longer active.
 */
#include "game/flight/aids/InputAirplane.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flight/GAircraft.h"
#include "game/flight/aids/GSCameraAux.h"

namespace game {

SKYWAY_REGISTER(InputAirplane)
    .method("InputButtonPressed", &InputAirplane::InputButtonPressed)
    .method("InputButtonreleased", &InputAirplane::InputButtonreleased);

void InputAirplane::describe(engine::Fields& f) {
  Component::describe(f);
  f("gair", gair);
}

void InputAirplane::start() {
  gair = gameObject().engine().findObjectOfType<GAircraft>();
}

GAircraft* InputAirplane::aircraft() {
  // Aircraft in the city wake only when boarded, and a left one sleeps again: the buttons
  // follow whichever aircraft is flying now.
  GAircraft* a = gair.get();
  // When the search finds nothing, the old reference stays, so the result may be null or an
  // inactive aircraft.
  if (!a || !a->isActiveAndEnabled()) {
    if (GAircraft* live = gameObject().engine().findObjectOfType<GAircraft>()) gair = a = live;
  }
  return a;
}

void InputAirplane::setFlag(int key, bool on) {
  GAircraft* a = aircraft();
  // These codes are one above the keycodeBtn values: w is 0 there and 1 here. Other codes set
  // nothing.
  switch (key) {
    case 1:
      if (a) a->wPressed = on;
      break;
    case 2:
      if (a) a->aPressed = on;
      break;
    case 3:
      if (a) a->sPressed = on;
      // The camera flag is set even when there is no aircraft.
      if (GSCameraAux* cam = gameObject().engine().findObjectOfType<GSCameraAux>())
        cam->yPressed = on;
      break;
    case 4:
      if (a) a->dPressed = on;
      break;
    case 5:
      if (a) a->startPressed = on;
      break;
    default:
      break;
  }
}

void InputAirplane::InputButtonPressed(int key) {
  setFlag(key, true);
}

void InputAirplane::InputButtonreleased(int key) {
  setFlag(key, false);
}

}  // namespace game
