#pragma once
// A panel that fades its canvas group toward a target alpha and blocks touches only while
// fully shown.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

class FadeInOut : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> canvasGroup;
  bool isFading = false;
  float currentVelocity = 0;  // smoothing state
  float timeToFade = 0.1f;
  float targetAlpha = 0;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

  void SetAlpha(float val);

 private:
  void reachedTarget();
};
