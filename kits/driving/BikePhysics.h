#pragma once
// A motorbike on two wheels. The body is held upright by a righting torque (a rider balances
// it while riding, the stand holds it when parked), and the visible bike and rider lean into
// the turns by the steering and the speed, so the wheels keep their grip on the road.

#include "kits/driving/VehiclePhysics.h"

namespace driving {

class BikePhysics : public VehiclePhysics {
 public:
  engine::Ref<engine::GameObject> leanModel;  // what leans: the visible bike with its rider
  float maxLeanAngle = 30;                    // degrees at full steering and leanFullSpeed
  float leanFullSpeed = 40;                   // km/h from where the full lean applies
  float leanSpeed = 90;                       // degrees per second the lean changes
  float uprightStrength = 60;                 // righting acceleration per radian of roll, 1/s^2
  float uprightDamping = 15;                  // damping of the roll rate, 1/s

  static constexpr float kMaxRighting = 40;  // rad/s^2 the righting may ask for at most

  float leanAngle() const { return lean_; }
  // The body's roll from upright, degrees, positive leaning right.
  float roll() const;

  void describe(engine::Fields& f) override;

 protected:
  void stepVehicle(float dt) override;

 private:
  float lean_ = 0;
};

}  // namespace driving
