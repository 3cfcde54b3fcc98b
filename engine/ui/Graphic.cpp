/*
 * Keeps a draw alpha apart from the colour: crossFadeAlpha stores a fade, lateUpdate advances it,
 * and effectiveColor multiplies the result in.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SKYWAY_REGISTER(Graphic);

void Graphic::describe(Fields& f) {
  f("color", color)("raycastTarget", raycastTarget);
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  if (duration <= 0) {
    fading_ = false;
    drawAlpha_ = alpha;
    return;
  }
  fading_ = true;
  // Starting from the alpha now shown avoids a jump: a 2 second fade from 1 to 0, replaced after 1
  // second, goes on from 0.5.
  fadeFrom_ = drawAlpha_;
  fadeTo_ = alpha;
  fadeDuration_ = duration;
  fadeElapsed_ = 0;
  fadeUnscaled_ = ignoreTimeScale;
}

void Graphic::setDrawAlpha(float a) {
  // A fade left running would overwrite the new value in the next lateUpdate.
  fading_ = false;
  drawAlpha_ = a;
}

void Graphic::lateUpdate() {
  if (!fading_) return;
  fadeElapsed_ += fadeUnscaled_ ? Time::unscaledDeltaTime() : Time::deltaTime();
  const float t = math::clamp01(fadeElapsed_ / fadeDuration_);
  drawAlpha_ = math::lerpUnclamped(fadeFrom_, fadeTo_, t);
  if (t >= 1) fading_ = false;
}

Color Graphic::effectiveColor() const {
  Color c = color;
  c.a *= drawAlpha_ * CanvasGroup::effectOn(gameObject()).alpha;
  return c;
}

RectTransform* Graphic::rectTransform() const {
  return getComponent<RectTransform>();
}

}  // namespace engine
