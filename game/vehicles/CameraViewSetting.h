#pragma once
// How the vehicle follow camera frames a vehicle: its alternative viewpoints and the trailing
// distance, height and downward angle. Cars and bikes carry the same record.

#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

struct CameraViewSetting {
  std::vector<engine::Ref<engine::GameObject>> cameraViews;
  float distance = 5;
  float height = 1;
  float Angle = 20;

  void describe(engine::Fields& f) {
    f("cameraViews", cameraViews)("distance", distance)("height", height)("Angle", Angle);
  }
};
