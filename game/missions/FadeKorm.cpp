/*
 * Drives one image's alpha up and then down through two chained routines. fadeIn raises fading_
 * and starts the first; when that ends with canFadeOut clear, it calls fadeOut, whose routine
 * switches the image object off and clears both flags, which lets the next fadeIn through.
 */
#include "game/missions/FadeKorm.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/missions/CustomGameManager.h"

SKYWAY_REGISTER(FadeKorm)
    .method("fadeIn", &FadeKorm::fadeIn)
    .method("fadeOut", &FadeKorm::fadeOut);

void FadeKorm::describe(engine::Fields& f) {
  f("fader", fader)("canFadeIn", canFadeIn)("canFadeOut", canFadeOut);
}

void FadeKorm::start() {
  if (engine::GameObject* g = fader.get()) g->setActive(false);
}

engine::Graphic* FadeKorm::image() const {
  engine::GameObject* g = fader.get();
  return g ? g->getComponent<engine::Graphic>() : nullptr;
}

void FadeKorm::fadeIn() {
  // A second request would start a routine racing the first for the alpha; the one running
  // finishes the whole fade by itself.
  if (fading_) return;
  engine::GameObject* g = fader.get();
  if (!g) {
    engine::Log::warning("FadeKorm.fader is not set; no fade");
    return;
  }
  fading_ = true;
  g->setActive(true);
  engine::Log::info("entered");
  startRoutine(FadeInRoutine());
}

engine::Routine FadeKorm::FadeInRoutine() {
  // Starts from clear whatever alpha the image was left with; an opaque one would end the loop on
  // its first pass.
  if (engine::Graphic* img = image()) img->color.a = 0;
  for (;;) {
    engine::Graphic* img = image();
    if (!img) break;
    // moveTowards stops exactly at the target, so the equality test below is reliable. At 60
    // frames a second a step is 0.75 / 60 = 0.0125, about 80 frames for the whole rise.
    img->color.a = engine::math::moveTowards(img->color.a, 1.0f, kRate * engine::Time::deltaTime());
    if (img->color.a == 1.0f) break;
    co_await engine::NextFrame();
  }
  if (!canFadeOut) {
    canFadeOut = true;
    fadeOut();
  }
}

void FadeKorm::fadeOut() {
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    if (engine::GameObject* anim = m->arrestedAnim.get()) anim->setActive(true);
  fading_ = true;
  startRoutine(FadeOutRoutine());
}

engine::Routine FadeKorm::FadeOutRoutine() {
  for (;;) {
    // Looked up again each frame, since the object may vanish during the wait; the clean-up after
    // the loop still runs then.
    engine::Graphic* img = image();
    if (!img) break;
    img->color.a = engine::math::moveTowards(img->color.a, 0.0f, kRate * engine::Time::deltaTime());
    if (img->color.a == 0.0f) break;
    co_await engine::NextFrame();
  }
  if (engine::GameObject* g = fader.get()) g->setActive(false);
  canFadeOut = false;
  fading_ = false;
}
