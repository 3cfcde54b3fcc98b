#pragma once
// The autopilot and touch flight laws of an aircraft. Once per physics step one of ten laws
// turns the pilot's inputs, the attitude, a target object or the touch position into control
// values (0..1, 0.5 neutral), written into the named control pivots "cailerons", "celevator",
// "crudder", "cthrottle" or straight into the aircraft's channels; then the autopilot meter of
// the aircraft's camera auxiliary shows what the law computed.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class GAircraft;
class GSCameraAux;

enum class TAircraftControllerType : int32_t {
  bypass = 0,
  helicopter_autolevel = 1,
  airplane_autolevel = 2,
  airplane_goto = 3,
  airplaned_goto = 4,
  airplane2_goto = 5,
  airplaned = 6,
  airplane_fast_autolevel = 7,
  basic_touch_control = 8,
  airplanep_goto = 9
};
SKYWAY_ENUM(TAircraftControllerType, bypass, helicopter_autolevel, airplane_autolevel,
            airplane_goto, airplaned_goto, airplane2_goto, airplaned, airplane_fast_autolevel,
            basic_touch_control, airplanep_goto)

class GAircraftController : public engine::Component {
 public:
  engine::Ref<GAircraft> aircraft;
  TAircraftControllerType type = TAircraftControllerType::bypass;
  engine::Ref<engine::GameObject> target;
  std::string targetObjectName = "Write here the name of the target object";
  float pitchLimit = 25;
  float pitchMultiplier = 2;
  float yawLimit = 55;
  float yawMultiplier = 1.5f;
  float rollLimit = 45;
  float rollMultiplier = 1.5f;  // not read
  float auto_ailerons = 0, auto_elevator = 0, auto_rudder = 0, auto_throttle = 0;
  float auto_ailerons_filtered = 0, auto_elevator_filtered = 0, auto_rudder_filtered = 0;
  float auto_throttle_filtered = 0;
  float auto_ailerons_filter_coeficient = 0.01f, auto_elevator_filter_coeficient = 0.01f;
  float auto_rudder_filter_coeficient = 0.01f, auto_throttle_filter_coeficient = 0.01f;
  float auto_rudder_target = 0;    // heading being held, degrees
  float auto_throttle_target = 0;  // height being held, world units

  void describe(engine::Fields& f) override;
  void start() override;
  void fixedUpdate() override;

  // One step of the current law and the meter; what fixedUpdate runs.
  void step();

  // The values of the last step, for the meter and for tests.
  struct Readings {
    float bearing = 0, elevation = 0;        // B, E
    float pitch = 0, heading = 0, roll = 0;  // P, H, R as the law used them
  };
  const Readings& readings() const { return readings_; }
  // The meter's line for the last step (formatted on demand: most steps nobody reads it).
  const std::string& meterText() const;

  // Touch offsets from the screen centre as fractions of its size; a screen without size reads
  // as a centred touch.
  static engine::Vector2 touchOffset(const engine::Vector2& touch, const engine::Vector2& screen);

 private:
  GAircraft* findAircraft();
  // The aircraft's placement (the controller's own object's without one).
  engine::Transform& frame() const;
  void lawBypass(GAircraft& a);
  void lawHelicopterAutolevel(GAircraft& a);
  void lawAirplaneAutolevel(GAircraft& a);
  void lawGoto(GAircraft& a);
  void lawAirplane2Goto(GAircraft& a);
  void lawAirplaned(GAircraft& a);
  void lawFastAutolevel(GAircraft& a);
  void lawBasicTouch(GAircraft& a);
  void publishChannels(GAircraft& a);
  void holdHeadingAndHeight(float k);
  void filterAutoChannels();
  void targetGeometry(const engine::Vector3& d);
  void attitude(bool flightPath);
  void updateMeter();
  void logLawOnce(const std::string& line);

  Readings readings_;
  // What the meter shows of the last step, kept as numbers until a text wants them.
  struct MeterValues {
    Readings readings;
    float ailerons = 0, elevator = 0, rudderTarget = 0;
  };
  MeterValues meter_;
  mutable bool meterStale_ = true;
  mutable std::string meterText_;
  engine::Ref<GSCameraAux> cameraAux_;
  bool loggedNoAircraft_ = false;
  std::optional<TAircraftControllerType> loggedLaw_;  // the law whose numbers were logged
};

}  // namespace game
