/*
 * Picks a place by distance from the player and creates a police car there from a template file.
 * The place lives in a field between calls, so until some point qualifies the field's starting
 * value is used.
 */
#include "game/missions/InstantiateTest.h"

#include <glm/geometric.hpp>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/io/TemplateLibrary.h"

SKYWAY_REGISTER(InstantiateTest).method("policeCall", &InstantiateTest::policeCall);

void InstantiateTest::describe(engine::Fields& f) {
  f("policeBtn", policeBtn)("position", position)("player", player)("abc", abc);
}

void InstantiateTest::onEnable() { player = &gameObject(); }

engine::GameObject* InstantiateTest::placePoliceCar() {
  if (engine::GameObject* p = player.get()) {
    const engine::Vector3 from = p->transform().position();
    for (const auto& point : abc) {
      const engine::Transform* t = point.get();
      if (!t) continue;
      // With points at 60, 120 and 80 units, the first sets position, the second is passed over
      // and the third replaces the first. Exactly 50 or 100 does not count.
      const float d = glm::distance(from, t->position());
      engine::Log::info("Distance : " + engine::TextFormat::format(d, ""));
      // The last point of the ring in list order wins.
      if (d > kNearest && d < kFarthest) position = t->position();
    }
  }
  engine::Engine& e = gameObject().engine();
  std::string error;
  engine::GameObject* car = e.service<engine::TemplateLibrary>().load(
      engine::AssetLibrary::instance().root() + "/" + kTemplate, &error);
  if (!car) return nullptr;
  return e.instantiate(*car, position, engine::math::kIdentity);
}
