#pragma once
// A moving part (control surface, gear leg, needle, propeller hub) turned every step to an angle
// mixed from up to three input channels, and the program-wide registry of named values that
// pivots, drives and the flight aids share.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace game {

class GAircraft;

namespace gpivot {
enum class TAxisSource : int32_t {
  none = 0,
  dummy,
  any,
  elevator,
  ailerons,
  rudder,
  gearsdown,
  flapsdown,
  brakes,
  engine,
  throttle,
  altimeter,
  vario,
  rpm,
  velocity,
  heading,
  gs
};
SKYWAY_ENUM(TAxisSource, none, dummy, any, elevator, ailerons, rudder, gearsdown, flapsdown, brakes,
            engine, throttle, altimeter, vario, rpm, velocity, heading, gs)

enum class TAxisOrientation : int32_t { forward = 0, right, up };
SKYWAY_ENUM(TAxisOrientation, forward, right, up)
}  // namespace gpivot

// The fields shared by the pivot component and the aircraft's labeled pivot record.
struct GPivotDesc {
  std::string id;
  gpivot::TAxisOrientation rotationPivotAxis = gpivot::TAxisOrientation::right;
  float rotationAroundForwardOffset = 0;
  float rotationAroundRightOffset = 0;
  float rotationAroundUpOffset = 0;
  gpivot::TAxisSource ch1Source = gpivot::TAxisSource::none;
  std::string ch1SourceName = "none";
  float ch1PivotAngleWhenMin = 0, ch1PivotAngleWhenMax = 0, ch1PivotTurnsPerUnit = 1;
  gpivot::TAxisSource ch2Source = gpivot::TAxisSource::none;
  std::string ch2SourceName = "none";
  float ch2PivotAngleWhenMin = 0, ch2PivotAngleWhenMax = 0, ch2PivotTurnsPerUnit = 1;
  gpivot::TAxisSource ch3Source = gpivot::TAxisSource::none;
  std::string ch3SourceName = "none";
  float ch3PivotAngleWhenMin = 0, ch3PivotAngleWhenMax = 0, ch3PivotTurnsPerUnit = 1;
  engine::Vector3 localEulerAngles{0};
  float limitMin = -1e9f;
  float limitMax = 1e9f;
  // The rotation last written to the part (working state, not saved): unchanged angles are not
  // written again.
  engine::Quaternion writtenRotation{0, 0, 0, 0};

  void describePivot(engine::Fields& f);
};

class GPivot : public engine::Component, public GPivotDesc {
 public:
  using TAxisSource = gpivot::TAxisSource;
  using TAxisOrientation = gpivot::TAxisOrientation;
  using Registry = std::unordered_map<std::string, float>;

  // One registry per engine, empty when the engine starts; values live as long as it.
  static engine::EngineLocal<Registry> anyPivots;

  static bool setAnyPivot(const std::string& pivotName, float pivotValue);
  static float getAnyPivot(const std::string& pivotName);
  static bool delAnyPivot(const std::string& pivotName);
  static Registry& registry();  // the running engine's

  static TAxisSource toTAxisSource(const std::string& s);
  static std::string fromTAxisSource(TAxisSource s);
  // A named control or gauge of aircraft `sm`, or a registry entry.
  static float toTAxisValue(std::string s, const GAircraft& sm, const std::string& default_axis);

  void describe(engine::Fields& f) override { describePivot(f); }
};

}  // namespace game
