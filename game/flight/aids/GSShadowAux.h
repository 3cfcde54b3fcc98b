#pragma once
// A fake ground shadow: a flat object cast from the aircraft along the sunlight onto what lies
// below, faded in over a near band and out over a far one.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class GSShadowAux : public engine::Component {
 public:
  std::string searchShadowContainerObjectName = "ShadowContainer";
  std::string searchShadowChildObjectName = "Shadow";
  std::string searchShadowLightDirectionObjectName = "Sunlight";
  int searchShadowProjectsOverLayerMask = ~((1 << 0) | (1 << 1) | (1 << 2) | (1 << 4));
  float searchShadowAlpha = 0.2f;
  float searchShadowSize = 10;
  float searchShadowSizeY = 0.33f;
  float searchShadowDistanceMin = 25;
  float searchShadowDistanceMid = 125;
  float searchShadowDistanceMax = 1025;
  bool searchShadowProCompat = false;
  float searchShadowDistanceMinFromCamera = 130;
  float searchShadowDistanceMinFromCameraTransition = 15;
  engine::Ref<engine::GameObject> shadowcontainer, shadow, sunlight;
  engine::Vector3 shadow_scale{1};

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;

  // The fade j for a hit at distance d: rises over min..mid, falls over mid..max.
  float fade(float d) const;
  // The limit from the camera distance c when the compatibility mode is on.
  float cameraFade(float c) const;
};

}  // namespace game
