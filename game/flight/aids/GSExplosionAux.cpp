/*
 * Runs one explosion from wakeUp() until its time is up. wakeUp() starts the clock and the sound,
 * and fixedUpdate() hands the elapsed time to step(), which shrinks and moves the object. At the
 * end step() gives it back to the gun held in controller, which may wake it again later.
 */
#include "game/flight/aids/GSExplosionAux.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/flight/aids/GSGunAux.h"

namespace game {

SKYWAY_REGISTER(GSExplosionAux);

void GSExplosionAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("debugEnabled", debugEnabled)("alive", alive)("isActive", isActive)("controller", controller)(
      "nextSleeped", nextSleeped)("totalLifeTime", totalLifeTime)("lifeTime", lifeTime)(
      "explosionSound", explosionSound)("ownSound", ownSound)("size", size)("speed", speed)(
      "scale", scale);
}

bool GSExplosionAux::wakeUp(GSGunAux* gun, float lifetime, bool debug) {
  if (alive) return false;
  if (ownSound && !explosionSound) explosionSound = getComponent<engine::AudioSource>();
  alive = true;
  pooled_ = false;
  nextSleeped.reset();
  // Both start equal, so the size ratio in step() begins at 1.
  totalLifeTime = lifeTime = lifetime;
  debugEnabled = debug;
  controller = gun;
  gameObject().setActive(true);
  if (engine::AudioSource* s = explosionSound.get()) s->play();
  return true;
}

void GSExplosionAux::fixedUpdate() {
  step(engine::Time::deltaTime());
}

void GSExplosionAux::step(float dt) {
  // An object that has not been woken hides itself on its first step.
  if (!alive) {
    if (gameObject().activeSelf()) gameObject().setActive(false);
    return;
  }
  lifeTime -= dt;
  // Shrinks from its size to nothing; a lifetime of 0 ends at once.
  const float s = totalLifeTime > 0 ? std::max(lifeTime, 0.0f) * size / totalLifeTime : 0.0f;
  // With size 4 and a lifetime of 5, the scale is 3 * 4 / 5 = 2.4 after 2 seconds.
  scale = engine::Vector3{s};
  engine::Transform& t = transform();
  t.setLocalScale(scale);
  t.setPosition(t.position() + speed * dt);
  // At exactly 0 the scale is already nothing, but the explosion ends on the next step; a total of
  // 0 or less ends on the first.
  if (lifeTime < 0 || totalLifeTime <= 0) {
    alive = false;
    if (debugEnabled) engine::Log::info("GSExplosionAux: explosion timeout");
    if (GSGunAux* gun = controller.get()) {
      gun->OnExplosionDied(this);
    } else {
      engine::Object::destroy(this);
    }
  }
}

}  // namespace game
