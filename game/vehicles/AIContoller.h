#pragma once
// The gameplay scene's registry: the vehicle follow camera and the player's camera, the object
// the player looks from, and the live street population against its caps. It keeps the traffic
// at `maxVehicles` cars: cars from its vehicle templates join the lanes out of the player's
// sight, and AI cars left far behind leave again. It also tells the driving kit whom the police
// chase (the object tagged "Player").

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"

namespace driving {
class VehicleFollowCamera;
}
namespace shooter {
class ThirdPersonCamera;
}

class AIContoller : public engine::Component {
 public:
  static inline engine::InstanceRef<AIContoller> manager;

  bool showStatus = true;
  int maxVehicles = 8;
  int maxHumans = 8;
  int maxPoliceMan = 3;
  int maxPoliceVehicle = 2;
  engine::Ref<driving::VehicleFollowCamera> vehicleCamera;
  engine::Ref<shooter::ThirdPersonCamera> playerCamera;
  std::vector<engine::Ref<engine::GameObject>> vehicleTemplates;
  std::vector<engine::Ref<engine::GameObject>> humanTemplates;
  std::vector<engine::Ref<engine::GameObject>> policeManTemplates;
  std::vector<engine::Ref<engine::GameObject>> policeVehicleTemplates;
  // Template files (paths under the content root) whose roots join vehicleTemplates at start.
  std::vector<std::string> vehicleTemplateFiles;
  int currentVehicles = 0;
  int currentHumans = 0;
  int currentPoliceMan = 0;
  int currentPoliceVehicle = 0;
  engine::Ref<engine::GameObject> player;
  int frameCount = 0;
  float dt = 0;
  float fps = 0;
  float updateRate = 10;

  // Where traffic joins and leaves, measured from `player`.
  float spawnMinDistance = 70;
  float spawnMaxDistance = 160;
  float despawnDistance = 230;

  // The cars this registry put on the streets and still counts.
  const std::vector<engine::Ref<engine::GameObject>>& spawned() const { return spawned_; }
  // Puts one car from the templates on a lane out of sight; null when none fits now.
  engine::GameObject* spawnVehicle();
  // A vehicle is leaving the scene: takes it off `currentVehicles` when this registry counted
  // it, once; a vehicle placed in the scene by hand was never counted and changes nothing.
  // True when it was counted.
  bool vehicleRemoved(const engine::GameObject& vehicle);

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void keepPopulation();
  std::vector<engine::Ref<engine::GameObject>> spawned_;
  int nextTemplate_ = 0;
};
