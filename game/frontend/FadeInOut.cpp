/*
 * Eases a canvas group's alpha toward targetAlpha. SetAlpha stores the target and raises isFading;
 * update then works each frame until reachedTarget sets the exact value and the flag drops.
 */
#include "game/frontend/FadeInOut.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

SKYWAY_REGISTER(FadeInOut).method("SetAlpha", &FadeInOut::SetAlpha);

void FadeInOut::describe(engine::Fields& f) {
  f("isFading", isFading)("timeToFade", timeToFade)("targetAlpha", targetAlpha);
}

void FadeInOut::start() {
  canvasGroup = getComponent<engine::CanvasGroup>();
  if (!canvasGroup) return;
  // The panel begins at its target, with no fade.
  canvasGroup->alpha = targetAlpha;
  canvasGroup->blocksRaycasts = false;
}

void FadeInOut::SetAlpha(float val) {
  targetAlpha = val;
  isFading = true;
}

void FadeInOut::reachedTarget() {
  canvasGroup->alpha = targetAlpha;
  // Touch blocking changes only for targets of exactly 1 or 0; a target of 0.5 leaves it as it
  // was.
  if (targetAlpha == 1.0f) canvasGroup->blocksRaycasts = true;
  if (targetAlpha == 0.0f) canvasGroup->blocksRaycasts = false;
}

void FadeInOut::update() {
  if (!isFading || !canvasGroup) return;
  // A paused game has no scaled time to fade with, so the panel jumps.
  if (engine::Time::timeScale() <= 0.1f) {
    reachedTarget();
    isFading = false;
    return;
  }
  canvasGroup->alpha = engine::math::smoothDamp(canvasGroup->alpha, targetAlpha, currentVelocity,
                                                timeToFade, engine::Time::deltaTime());
  // Smoothing closes in ever more slowly, so a gap under 0.01 counts as arrived.
  if (std::fabs(canvasGroup->alpha - targetAlpha) < 0.01f) {
    reachedTarget();
    isFading = false;
  }
}
