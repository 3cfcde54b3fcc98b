/*
 * Connects a generated city's roads to the traffic system for as long as this component lives. The
 * city must be generated before start runs, because start checks once and does not retry.
 */
#include "game/vehicles/CityTraffic.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/city/CityGenerator.h"
#include "game/vehicles/CityLaneGraph.h"
#include "kits/driving/TrafficSystem.h"

SKYWAY_REGISTER(CityTraffic);

void CityTraffic::describe(engine::Fields& f) {
  Component::describe(f);
  f("city", city);
}

void CityTraffic::start() {
  engine::Engine& e = gameObject().engine();
  if (!city) city = e.findObjectOfType<city::CityGenerator>();
  if (!city || !city->generated()) {
    engine::Log::warning("CityTraffic: no generated city; the traffic stands");
    return;
  }
  e.service<driving::TrafficSystem>().setLanes(std::make_shared<CityLaneGraph>(city->roads()));
}

void CityTraffic::onDestroy() {
  // Merely looks the service up, since there may be none left to clear.
  if (auto* t = gameObject().engine().findService<driving::TrafficSystem>()) t->setLanes(nullptr);
}
