#pragma once
// The police caller, on the player: a death in the street calls policeCall, which places a
// police car at the last spawn point lying between 50 and 100 units from the player (keeping
// the previous place when none does).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class InstantiateTest : public engine::Component {
 public:
  static constexpr float kNearest = 50.0f;   // exclusive
  static constexpr float kFarthest = 100.0f;  // exclusive
  static constexpr const char* kTemplate = "templates/PoliceCarKorm.json";

  engine::Ref<engine::Button> policeBtn;  // not read
  engine::Vector3 position{12, -7, -102};
  engine::Ref<engine::GameObject> player;
  std::vector<engine::Ref<engine::Transform>> abc;  // candidate spawn points

  // Places a police car; returns it (null when the template cannot be loaded).
  engine::GameObject* placePoliceCar();
  void policeCall() { placePoliceCar(); }

  void describe(engine::Fields& f) override;
  void onEnable() override;
};
