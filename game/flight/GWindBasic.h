#pragma once
// The program-wide wind: a uniform wind along this object's forward axis that swells with two
// slow gusts, plus the fading radial blast of the last explosion.

#include "engine/core/Component.h"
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

  static GWindInterface* windManager;
  static engine::Vector3 globalWindSpeed;
  static engine::Vector3 blowSource;
  static float blowPeak;
  static float blowAmmount;
  static float blowDuration;
  static float blowTime;
  static float blowLastTime;
  static float blowFrequency;
  static float blowDistanceExponent;

  static engine::Vector3 windAt(const engine::Vector3& position);
  static bool blowSet(const engine::Vector3& blowSource, float blowAmmount, float blowDuration,
                      float blowFrequency, float blowDistanceExponent);
  // Back to the program-start state (no provider, no wind, no blast).
  static void resetGlobals();

  float calcWindForce() const;
  engine::Vector3 windAtImplementation(const engine::Vector3& position) override;

  void start() override;
  void fixedUpdate() override;
  void onDestroy() override;
  void describe(engine::Fields& f) override;

 private:
  // Tells whether the registered provider's object still exists.
  static engine::Ref<engine::Object> managerLife_;
};

}  // namespace game
