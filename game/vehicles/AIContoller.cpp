/*
 * Keeps a street population of cars around the player and measures the frame rate. Awake claims
 * the shared manager reference and picks the object distances are measured from; start loads
 * further templates from files. Each update then drops lost or distant cars and adds at most one
 * new one. The list of spawned cars and the vehicle count change together in spawning, removal and
 * the per-frame sweep, so code that touches one must touch the other.
 */
#include "game/vehicles/AIContoller.h"

#include <algorithm>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/TrafficSystem.h"
#include "kits/driving/VehicleFollowCamera.h"
#include "kits/shooter/ThirdPersonCamera.h"

SKYWAY_REGISTER(AIContoller);

namespace math = engine::math;

void AIContoller::describe(engine::Fields& f) {
  Component::describe(f);
  f("showStatus", showStatus)("maxVehicles", maxVehicles)("maxHumans", maxHumans)(
      "maxPoliceMan", maxPoliceMan)("maxPoliceVehicle", maxPoliceVehicle)(
      "vehicleCamera", vehicleCamera)("playerCamera", playerCamera)(
      "vehicleTemplates", vehicleTemplates)("humanTemplates", humanTemplates)(
      "policeManTemplates", policeManTemplates)("policeVehicleTemplates", policeVehicleTemplates)(
      "vehicleTemplateFiles", vehicleTemplateFiles)("currentVehicles", currentVehicles)(
      "currentHumans", currentHumans)("currentPoliceMan", currentPoliceMan)(
      "currentPoliceVehicle", currentPoliceVehicle)("player", player)("frameCount", frameCount)(
      "dt", dt)("fps", fps)("updateRate", updateRate)("spawnMinDistance", spawnMinDistance)(
      "spawnMaxDistance", spawnMaxDistance)("despawnDistance", despawnDistance);
}

void AIContoller::awake() {
  manager.claim(*this);
  // A set camera replaces any player stored in the scene, so spawn and despawn distances are then
  // measured from the camera's object.
  if (playerCamera) player = &playerCamera->gameObject();
  // A scene without the player's camera (street tests, tools) still knows whom to count round.
  if (!player) player = gameObject().engine().findWithTag("Player");
}

void AIContoller::start() {
  if (auto* library = gameObject().engine().findService<engine::TemplateLibrary>()) {
    for (const std::string& file : vehicleTemplateFiles) {
      std::string error;
      // Relative paths are under the content root, as every asset path is.
      const std::string& root = engine::AssetLibrary::instance().root();
      // With root "content", "cars/a" becomes "content/cars/a"; a path starting with a slash, or
      // any path while the root is empty, is used as it is.
      const std::string path =
          !file.empty() && file[0] != '/' && !root.empty() ? root + "/" + file : file;
      if (engine::GameObject* t = library->load(path, &error))
        vehicleTemplates.push_back(t);
      else
        engine::Log::warning("AIContoller: " + error);
    }
  }
  auto* traffic = gameObject().engine().findService<driving::TrafficSystem>();
  // Set only while the traffic has no player, so a choice made earlier is kept.
  if (traffic && !traffic->player())
    traffic->setPlayer(gameObject().engine().findWithTag("Player"));
}

void AIContoller::onDestroy() {
  manager.release(*this);
}

engine::GameObject* AIContoller::spawnVehicle() {
  auto* traffic = gameObject().engine().findService<driving::TrafficSystem>();
  // Null is an ordinary result here: keepPopulation simply tries again on the next frame until
  // lanes, player and a waypoint are there.
  if (!traffic || !traffic->lanes() || !player) return nullptr;
  std::vector<engine::GameObject*> templates;
  // Templates that no longer exist are left out, so the modulo below counts just the usable ones.
  for (const auto& t : vehicleTemplates)
    if (t) templates.push_back(t.get());
  if (templates.empty()) return nullptr;
  engine::Engine& e = gameObject().engine();
  const int w = traffic->spawnWaypoint(player->transform().position(), spawnMinDistance,
                                       spawnMaxDistance, 14.0f, e.random());
  if (w < 0) return nullptr;
  // Templates take turns: with three of them the picks run 0, 1, 2, 0. The counter moves on even
  // when instantiation then fails.
  engine::GameObject* tmpl = templates[static_cast<size_t>(nextTemplate_++) % templates.size()];
  engine::GameObject* car = e.instantiate(*tmpl);
  if (!car) return nullptr;
  car->setActive(true);
  traffic->placeOnLane(*car, w, 0.8f);
  if (auto* ai = car->getComponent<driving::TrafficAI>()) {
    ai->setStatus(driving::TrafficStatus::AIDriven);
    ai->followFrom(w);
  }
  spawned_.push_back(car);
  ++currentVehicles;
  return car;
}

bool AIContoller::vehicleRemoved(const engine::GameObject& vehicle) {
  auto it = std::find_if(spawned_.begin(), spawned_.end(),
                         [&](const engine::Ref<engine::GameObject>& r) { return r == &vehicle; });
  // A second call for the same car finds nothing, so the count cannot drop twice.
  if (it == spawned_.end()) return false;
  spawned_.erase(it);
  --currentVehicles;
  return true;
}

void AIContoller::keepPopulation() {
  // Cars that went without a word (destroyed by the game) leave the count as they leave the
  // list, so the count is always the cars still on the streets.
  const auto gone =
      std::erase_if(spawned_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  currentVehicles -= static_cast<int>(gone);
  // Lost cars are swept even without a player, but nothing is despawned or spawned then.
  if (!player) return;
  const engine::Vector3 eye = player->transform().position();
  for (auto& r : spawned_) {
    auto* ai = r->getComponent<driving::TrafficAI>();
    // A car without the AI component counts as AI driven and may be removed; one with any other
    // status stays, however far away.
    const bool aiDriven = !ai || ai->status() == driving::TrafficStatus::AIDriven;
    const engine::Vector3 p = r->transform().position();
    // Height is left out, so a player high above the street does not make the cars below seem
    // distant.
    const float d = math::distance(engine::Vector3{p.x, 0, p.z}, engine::Vector3{eye.x, 0, eye.z});
    if (aiDriven && d > despawnDistance) {
      engine::Object::destroy(r.get());
      --currentVehicles;
      // Emptied rather than erased, because erasing inside the loop would invalidate it. The sweep
      // below then removes the entry, and next frame's sweep cannot subtract it again.
      r.reset();
    }
  }
  std::erase_if(spawned_, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  // One newcomer a frame, so a fresh scene fills up without a hitch.
  if (currentVehicles < maxVehicles) spawnVehicle();
}

void AIContoller::update() {
  ++frameCount;
  dt += engine::Time::unscaledDeltaTime();
  if (updateRate > 0 && dt > 1.0f / updateRate) {
    // At 0.016 s a frame and a rate of 10, the first window closes on frame 7 with dt 0.112,
    // giving 62.5; 0.012 s is carried over.
    fps = static_cast<float>(frameCount) / dt;
    frameCount = 0;
    dt -= 1.0f / updateRate;
  }
  keepPopulation();
}
