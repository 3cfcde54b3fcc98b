#pragma once
// The camera behind a driven vehicle. It trails the target at `distance` behind and `height`
// above, looking down by `angle` degrees, turning only about the vertical so the view stays
// level when the vehicle pitches or rolls, and it is pulled in front of walls between it and
// the vehicle. The mode frames each kind: a bike a little closer, a tank higher and further,
// a helicopter from well behind and above. The vehicle's `cameraViews` are fixed viewpoints
// (bonnet, cockpit) that nextView() steps through, back to the trailing view after the last.
// Enabling and disabling this component hands the camera to and from the vehicle.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"

namespace driving {

enum class CameraMode { car = 0, bike = 1, tank = 2, helicopter = 3 };
SKYWAY_ENUM(CameraMode, car, bike, tank, helicopter)

class VehicleFollowCamera : public engine::Component {
 public:
  // ---- Saved fields.
  engine::Ref<engine::GameObject> target;
  std::vector<engine::Ref<engine::GameObject>> cameraViews;
  float distance = 5;
  float height = 1;
  float angle = 20;  // degrees the view looks down
  CameraMode mode = CameraMode::car;
  float followSpeed = 8;  // how fast the camera catches up, per second
  float turnSpeed = 5;    // how fast it swings round behind, per second
  float clipRadius = 0.3f;
  int cullingMask = static_cast<int>(engine::Physics::kDefaultRaycastLayers);
  int currentView = -1;  // -1 trails; 0.. sits at cameraViews[currentView]

  void nextView();
  // Puts the camera where it belongs at once (on taking over a vehicle).
  void snap();
  // The trailing distance and height the mode asks for.
  float modeDistance() const;
  float modeHeight() const;

  void onEnable() override;
  void lateUpdate() override;
  void describe(engine::Fields& f) override;

 private:
  void follow(float dt, bool instantly);
  engine::Vector3 heading() const;

  float yaw_ = 0;
  bool placed_ = false;
  engine::GameObject* lastTarget_ = nullptr;
};

}  // namespace driving
