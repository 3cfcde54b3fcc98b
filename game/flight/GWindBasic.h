#pragma once
// The program-wide wind: a uniform wind along this object's forward axis that swells with two
// slow gusts, plus the fading radial blast of the last explosion. "Program-wide" means one per
// engine: a new engine starts calm, and two engines never share a wind.

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/flight/GWindInterface.h"

namespace game {

class GWindBasic : public engine::Component, public GWindInterface {
 public:
  float biasSpeed = 1;
  float gust1Speed = 2;
  float gust1TimesPerSecond = 0.1f;
  float gust2Speed = 2;
  float gust2TimesPerSecond = 0.03f;
  float gust_t = 0;

  // The shared state: the provider of the uniform wind and the last blast.
  struct Globals {
    GWindInterface* windManager = nullptr;
    engine::Ref<engine::Object> managerLife;  // tells whether the provider's object still exists
    engine::Vector3 globalWindSpeed{0};
    engine::Vector3 blowSource{0};
    float blowPeak = 0;
    float blowAmmount = 0;
    float blowDuration = 0;
    float blowTime = 1;
    float blowLastTime = 0;
    float blowFrequency = 1;
    float blowDistanceExponent = 1.5f;
  };
  static engine::EngineLocal<Globals> globals;

  // The wind at a point of the running engine's world, or of `engine`'s.
  static engine::Vector3 windAt(const engine::Vector3& position);
  static engine::Vector3 windAt(engine::Engine& engine, const engine::Vector3& position);
  static bool blowSet(const engine::Vector3& blowSource, float blowAmmount, float blowDuration,
                      float blowFrequency, float blowDistanceExponent);

  float calcWindForce() const;
  engine::Vector3 windAtImplementation(const engine::Vector3& position) override;

  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;
  void describe(engine::Fields& f) override;
};

}  // namespace game
