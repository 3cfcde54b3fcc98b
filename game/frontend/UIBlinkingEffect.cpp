/*
 * Starts a looping scale tween on the alert object whenever this component is enabled.
 */
#include "game/frontend/UIBlinkingEffect.h"

#include "engine/anim/Tweens.h"

SKYWAY_REGISTER(UIBlinkingEffect);

void UIBlinkingEffect::describe(engine::Fields& f) {
  f("AlertObj", AlertObj);
}

void UIBlinkingEffect::onEnable() {
  if (!AlertObj) return;
  engine::Transform& t = AlertObj->transform();
  // The target follows the current scale: 2 swells to 2.4.
  engine::Tweens::scale(t, t.localScale() * 1.2f, 0.5f)
      .setEase(engine::Ease::InElastic)
      .setLoops(50);
}
