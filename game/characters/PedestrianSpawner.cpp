/*
 * Keeps a moving population around the player. Start fills the ring in one go; after that each
 * update first culls and then, when the interval has passed, tries a single spawn. The cap and the
 * count live in the shared registry, while alive_ and objects_ hold this spawner's own
 * pedestrians: index i in both means the same one, so they must grow and shrink together.
 */
#include "game/characters/PedestrianSpawner.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshHit.h"
#include "engine/nav/NavigationService.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/StreetLife.h"
#include "game/characters/WanderTarget.h"
#include "game/vehicles/AIContoller.h"

SKYWAY_REGISTER(PedestrianSpawner);

using characters::StreetLife;
using engine::Vector3;
namespace math = engine::math;

namespace {
constexpr int kStreetPalettes = 3;  // the figure's Blue, Green and Orange
}

void PedestrianSpawner::describe(engine::Fields& f) {
  Component::describe(f);
  f("pedestrianTemplates", pedestrianTemplates)("fighterTemplates", fighterTemplates)(
      "fighterShare", fighterShare)("firstFillDistance", firstFillDistance)(
      "minSpawnDistance", minSpawnDistance)("maxSpawnDistance", maxSpawnDistance)(
      "removeDistance", removeDistance)("spawnInterval", spawnInterval)(
      "snapDistance", snapDistance)("attemptsPerSpawn", attemptsPerSpawn)(
      "randomPalette", randomPalette)("player", player);
}

engine::GameObject* PedestrianSpawner::findPlayer() {
  // A player once found is kept, and the search runs again only when that reference is empty.
  if (engine::GameObject* p = player.get()) return p;
  engine::Engine& e = gameObject().engine();
  if (AIContoller* registry = AIContoller::manager.get(e); registry && registry->player)
    player = registry->player.get();
  else
    player = e.findWithTag("Player");
  return player.get();
}

int PedestrianSpawner::aliveCount() const {
  int n = 0;
  // Entries stay listed until the next cull, so the size of alive_ can be higher than this count.
  for (const auto& p : alive_) n += p && !p->isDead() ? 1 : 0;
  return n;
}

void PedestrianSpawner::start() {
  fill(firstFillDistance, maxSpawnDistance);
  nextSpawn_ = engine::Time::time() + spawnInterval;
}

void PedestrianSpawner::update() {
  // Culling comes first so that a place freed in this frame can be filled in the same frame.
  cull();
  const float now = engine::Time::time();
  if (now < nextSpawn_) return;
  // Counted from now and not from the missed due time: due at 10.0 but reached at 11.0, one
  // pedestrian is tried and the next waits until 11.3. A failed try waits just as long.
  nextSpawn_ = now + spawnInterval;
  spawnOne(minSpawnDistance, maxSpawnDistance);
}

// Ends because each success raises the registry's count towards its cap. Any null from spawnOne
// stops it too, so a run of draws that finds no walkway can leave the street below the cap.
int PedestrianSpawner::fill(float minDistance, float maxDistance) {
  int made = 0;
  while (spawnOne(minDistance, maxDistance)) ++made;
  return made;
}

int PedestrianSpawner::cull() {
  engine::Engine& e = gameObject().engine();
  engine::GameObject* p = findPlayer();
  int removed = 0;
  for (size_t i = 0; i < alive_.size();) {
    AICharacterControl* brain = alive_[i].get();
    engine::GameObject* g = objects_[i].get();
    // Dead (its brain is gone or going): it counted itself out and removes itself.
    if (!brain || brain->isDead() || !g) {
      alive_.erase(alive_.begin() + static_cast<long>(i));
      objects_.erase(objects_.begin() + static_cast<long>(i));
      continue;
    }
    // Without a player nobody is too far, but the dead are still forgotten. Keep removeDistance
    // above maxSpawnDistance plus snapDistance, 64 by default, or newcomers could be removed at
    // once.
    if (p &&
        math::distance(g->transform().position(), p->transform().position()) > removeDistance) {
      Object::destroy(g);
      StreetLife::humanGone(e);
      alive_.erase(alive_.begin() + static_cast<long>(i));
      objects_.erase(objects_.begin() + static_cast<long>(i));
      ++removed;
      continue;
    }
    ++i;
  }
  return removed;
}

engine::GameObject* PedestrianSpawner::spawnOne(float minDistance, float maxDistance) {
  engine::Engine& e = gameObject().engine();
  AIContoller* registry = AIContoller::manager.get(e);
  if (!registry) {
    StreetLife::warnOnce(e, "spawner:registry",
                         "PedestrianSpawner: no AIContoller, no pedestrians");
    return nullptr;
  }
  if (registry->currentHumans >= registry->maxHumans) return nullptr;
  engine::GameObject* p = findPlayer();
  auto* nav = e.findService<engine::NavigationService>();
  if (!p || !nav || !nav->mesh().valid()) return nullptr;
  engine::Random& r = e.random();
  const bool fighter = !fighterTemplates.empty() && r.value() < fighterShare;
  // An empty list falls back to the other one, and only when both are empty is there nothing to
  // spawn.
  const auto& list =
      fighter || pedestrianTemplates.empty() ? fighterTemplates : pedestrianTemplates;
  if (list.empty()) return nullptr;
  // Relies on the integer range leaving out its upper bound: two templates give index 0 or 1.
  const std::string& path = list[static_cast<size_t>(r.range(0, static_cast<int>(list.size())))];
  const Vector3 centre = p->transform().position();
  for (int attempt = 0; attempt < attemptsPerSpawn; ++attempt) {
    const float angle = r.range(0.0f, 2.0f * math::kPi);
    const float distance = r.range(minDistance, maxDistance);
    // The draw lies at the player's own height, so on sloping ground snapDistance also has to
    // cover the difference in height.
    const Vector3 draw = centre + Vector3(std::cos(angle), 0, std::sin(angle)) * distance;
    engine::NavMeshHit hit;
    if (!nav->mesh().samplePosition(draw, hit, snapDistance,
                                    characters::WanderTarget::kWalkableMask))
      continue;
    const float yaw = r.range(0.0f, 360.0f);
    engine::GameObject* g = StreetLife::spawn(e, path, hit.position, math::euler({0, yaw, 0}));
    // Gives up without using the remaining attempts, since they would load the same template.
    if (!g) return nullptr;
    auto* brain = g->getComponent<AICharacterControl>();
    if (!brain) {
      StreetLife::warnOnce(e, "spawner:brain:" + path,
                           "PedestrianSpawner: \"" + path + "\" has no AICharacterControl");
      Object::destroy(g);
      return nullptr;
    }
    if (randomPalette) g->sendMessage("SetPalette", r.range(0, kStreetPalettes));
    // Counted only once the brain is known to exist, so the failures above have nothing to undo.
    ++registry->currentHumans;
    alive_.emplace_back(brain);
    objects_.emplace_back(g);
    return g;
  }
  return nullptr;
}
