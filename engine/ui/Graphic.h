#pragma once
// The base of everything a canvas draws (texts, images). Besides its colour a graphic has a
// separate draw alpha that crossFadeAlpha eases over time, so fades never overwrite the colour a
// scene gave it. Fades advance in lateUpdate, once per frame, by scaled or unscaled frame time;
// derived classes that override lateUpdate call Graphic::lateUpdate.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;

  void describe(Fields& f) override;
  void lateUpdate() override;

  // Eases the draw alpha from its current value to `alpha` over `duration` seconds; a new fade
  // replaces a running one. A duration of 0 or less sets it at once.
  void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
  float drawAlpha() const { return drawAlpha_; }
  void setDrawAlpha(float a);
  bool isFading() const { return fading_; }

  // The colour as drawn: colour alpha times draw alpha times the canvas groups' alpha.
  Color effectiveColor() const;
  RectTransform* rectTransform() const;

 private:
  float drawAlpha_ = 1;
  bool fading_ = false;
  float fadeFrom_ = 1, fadeTo_ = 1, fadeDuration_ = 0, fadeElapsed_ = 0;
  bool fadeUnscaled_ = false;
};

}  // namespace engine
