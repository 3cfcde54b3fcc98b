#pragma once
// Hands the generated city's lanes to the driving kit's traffic once the city stands, and takes
// them back when the city goes.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace city {
class CityGenerator;
}

class CityTraffic : public engine::Component {
 public:
  engine::Ref<city::CityGenerator> city;  // found in the scene when not set

  void describe(engine::Fields& f) override;
  void start() override;
  void onDestroy() override;
};
