/*
 * Records the object's y in start() as a floor, then has update() raise it by coefHeight of the
 * viewer's height above that floor, keeping x and z.
 */
#include "game/flight/aids/GSAreaHeight.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

SKYWAY_REGISTER(GSAreaHeight);

void GSAreaHeight::describe(engine::Fields& f) {
  Component::describe(f);
  f("baseHeight", baseHeight)("coefHeight", coefHeight)("viewer", viewer)("position", position);
}

void GSAreaHeight::start() {
  baseHeight = transform().position().y;
}

void GSAreaHeight::update() {
  engine::GameObject* v = viewer.get();
  if (!v) return;
  position = transform().position();
  const float vy = v->transform().position().y;
  // With a base of 100, a viewer at 1100 and a coefficient of 0.01, y becomes 110.
  position.y = vy > baseHeight ? baseHeight + (vy - baseHeight) * coefHeight : baseHeight;
  transform().setPosition(position);
}

}  // namespace game
