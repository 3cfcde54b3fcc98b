/*
 * Turns a projectile hit into the destruction of a target. The first target to wake registers one
 * handler for the engine, and it calls destroyEnemyBase on whichever target was hit. The final
 * target also schedules missionComlete, which reports to the game manager.
 */
#include "game/missions/TestDestroy.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/missions/CustomGameManager.h"
#include "kits/shooter/ShooterHooks.h"

SKYWAY_REGISTER(TestDestroy)
    .method("destroyEnemyBase", &TestDestroy::destroyEnemyBase)
    .method("missionComlete", &TestDestroy::missionComlete);

namespace {
// The projectile hook is the same for every target: added once per engine.
engine::EngineLocal<bool> hitHandlerAdded;
}  // namespace

void TestDestroy::describe(engine::Fields& f) {
  f("deathSoundClips", deathSoundClips)("destroyBuilding", destroyBuilding)(
      "nextTarget", nextTarget)("isFinal", isFinal);
}

void TestDestroy::awake() {
  // A reference into the engine's slot, so setting it is seen by targets that wake later. With a
  // handler per target, one hit would be handled several times.
  bool& added = hitHandlerAdded.get(gameObject().engine());
  if (added) return;
  added = true;
  shooter::ShooterHooks::current().addHitHandler<TestDestroy>(
      [](TestDestroy& target, const shooter::ProjectileHit&) {
        engine::Log::info("Hello");
        target.destroyEnemyBase();
      });
}

void TestDestroy::destroyEnemyBase() {
  if (destroyed_) return;
  // Set before any effect, so a second call returns at once.
  destroyed_ = true;
  if (!deathSoundClips.empty()) {
    // The pick is used as an index, which is why an empty list is ruled out first.
    const int pick =
        gameObject().engine().random().range(0, static_cast<int>(deathSoundClips.size()));
    // The target itself is switched off below, which would cut its own sound short: the wreck
    // plays it when it has a source.
    engine::GameObject* wreck = destroyBuilding.get();
    auto* source = wreck ? wreck->getComponent<engine::AudioSource>() : nullptr;
    // Covers both a missing wreck and a wreck without a source.
    if (!source) source = getComponent<engine::AudioSource>();
    const auto& clip = deathSoundClips[static_cast<size_t>(pick)];
    if (source && clip) {
      source->clip = clip;
      source->play();
    }
  }
  if (engine::GameObject* wreck = destroyBuilding.get()) wreck->setActive(true);
  gameObject().setActive(false);
  if (engine::GameObject* next = nextTarget.get()) next->setActive(true);
  if (isFinal) invoke("missionComlete", 3.0f);
}

void TestDestroy::missionComlete() {
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    m->MissionCompletedFunction();
}
