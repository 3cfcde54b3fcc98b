#pragma once
// A wind sock: a pivot turned along the filtered wind, a scaler and a node that swing with a
// wobble whose size grows with the wind speed.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class GSWindMeterAux : public engine::Component {
 public:
  std::string searchPivotObjectName = "WindMeterPivot";
  std::string searchScalerObjectName = "WindMeterScaler";
  std::string searchNodeObjectName = "WindMeterNode";
  float pangle1 = 1.3f, pangle2 = 2.3f, pangle3 = 3.3f;
  float vangle = 30;
  float vscale = 0;
  float globalSimulationScale = 1;
  float neg_windspeed_filter = 0.01f;
  engine::Vector3 neg_windspeed_filtered{0};
  float t = 0;
  engine::Vector3 scaler_localScale{1}, node_localEulerAngles{0};
  engine::Quaternion pivot_rotation{1, 0, 0, 0};

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

  // The swing angle for a filtered wind speed m at time t; 0 in calm air.
  float swingAngle(float m, float time) const;

 private:
  engine::Ref<engine::GameObject> pivot_, scaler_, node_;
};

}  // namespace game
