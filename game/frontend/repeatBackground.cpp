/*
 * Moves a texture by setting its offset each frame.
 */
#include "game/frontend/repeatBackground.h"

#include "engine/core/Time.h"

SKYWAY_REGISTER(repeatBackground);

void repeatBackground::describe(engine::Fields& f) {
  f("scrollSpeed", scrollSpeed);
}

void repeatBackground::start() {
  rend = getComponent<engine::MeshRenderer>();
}

void repeatBackground::update() {
  if (!rend) return;
  // Worked out from total time, not added up: at speed 0.5, ten seconds give 5.
  rend->material.mainTextureOffset = engine::Vector2{0, engine::Time::time() * scrollSpeed};
}
