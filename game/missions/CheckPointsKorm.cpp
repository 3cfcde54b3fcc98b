/*
 * Counts collected check points in i, which also serves as the index of the next one to show.
 * start() delays loading the list through Missionpoint(), update() keeps the next point visible
 * and the counter current, and the trigger handler advances i until it equals the list size.
 * Police contact, by trigger or by collision, goes to the mission manager as an arrest.
 */
#include "game/missions/CheckPointsKorm.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/MissionTags.h"
#include "game/state/Constants.h"

// invoke() is given "Missionpoint" and "HideCollectStuff" as strings, so a renamed method must be
// changed here and at those calls.
SKYWAY_REGISTER(CheckPointsKorm)
    .method("Missionpoint", &CheckPointsKorm::Missionpoint)
    .method("GetInactiveInRadius", &CheckPointsKorm::GetInactiveInRadius)
    .method("GetInactiveFalseInRadius", &CheckPointsKorm::GetInactiveFalseInRadius)
    .method("HideCollectStuff", &CheckPointsKorm::HideCollectStuff);

void CheckPointsKorm::describe(engine::Fields& f) {
  f("checkPoints", checkPoints)("aud", aud)("clp", clp)("collectStuff", collectStuff)("i", i)(
      "checkPointCounter", checkPointCounter)("array", array);
}

void CheckPointsKorm::start() {
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    checkPointCounter = m->checkPointText;
  // Until this delayed call runs, update() works with whatever list the scene supplied.
  invoke("Missionpoint", 1.0f);
}

// Sound references are taken for any level, but the list is replaced only for level 1. The count i
// is not reset here.
void CheckPointsKorm::Missionpoint() {
  if (MissionPoint* p = MissionPoint::instance.get(gameObject().engine())) {
    aud = p->audMission;
    clp = p->clipMission;
    if (p->levelNo == 1) checkPoints = p->levelCheckPoints;
  }
  engine::Log::info("jsdjlkamsdl");
}

void CheckPointsKorm::update() {
  const int count = static_cast<int>(checkPoints.size());
  // The tag guards only the counter text, for example "2/5"; the next point is activated whatever
  // the tag.
  if (compareTag(missions::tags::Player))
    if (engine::Text* t = checkPointCounter.get())
      t->setText(std::to_string(i) + "/" + std::to_string(count));
  if (i < count)
    if (engine::GameObject* next = checkPoints[static_cast<size_t>(i)].get()) next->setActive(true);
}

// Police are checked first, so contact with them never reaches the collecting code. A collected
// point is not compared with checkPoints[i]; each active object with the right tag counts as one.
void CheckPointsKorm::onTriggerEnter(engine::Collider& other) {
  if (other.compareTag(missions::tags::PoliceCar)) {
    arrest();
    return;
  }
  if (!other.compareTag(missions::tags::CheckPoint)) return;
  engine::GameObject& point = other.gameObject();
  // Two colliders of the player may enter the same check point in one step; it was hidden at
  // the first, so the second finds it gone and collects nothing.
  if (!point.activeInHierarchy()) return;
  point.setActive(false);
  engine::Object::destroy(&point);
  Constants::SetTotalCash(kCashPerCheckPoint);
  if (engine::GameObject* flash = collectStuff.get()) {
    flash->setActive(true);
    invoke("HideCollectStuff", 0.5f);
  }
  i += 1;
  // With three points, the third collection raises i from 2 to 3 and completes the mission. An
  // empty list never completes, because i is already 1 at the first test.
  if (i == static_cast<int>(checkPoints.size())) {
    engine::Log::info("Check Points Done");
    if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
      m->MissionCompletedFunction();
  }
}

void CheckPointsKorm::HideCollectStuff() {
  if (engine::GameObject* flash = collectStuff.get()) flash->setActive(false);
}

void CheckPointsKorm::onCollisionEnter(engine::Collision& collision) {
  if (collision.collider && collision.collider->compareTag(missions::tags::PoliceCar)) arrest();
}

// Repeated contacts may call this many times; the manager accepts only the first outcome of a run.
void CheckPointsKorm::arrest() {
  if (CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    m->GameOverArrested();
  engine::Log::info("Level Failed U r Arrested");
}

// Switches on listed objects closer than kRadius and leaves the others alone. Its counterpart
// below switches off those farther away, so an object at exactly 50 is changed by neither.
void CheckPointsKorm::GetInactiveInRadius() {
  const engine::Vector3 here = transform().position();
  for (const auto& r : array)
    if (engine::GameObject* g = r.get())
      if (glm::distance(g->transform().position(), here) < kRadius) g->setActive(true);
}

void CheckPointsKorm::GetInactiveFalseInRadius() {
  const engine::Vector3 here = transform().position();
  for (const auto& r : array)
    if (engine::GameObject* g = r.get())
      if (glm::distance(g->transform().position(), here) > kRadius) g->setActive(false);
}
