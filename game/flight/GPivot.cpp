/*
 * Keeps the running engine's table of named values and turns axis names into enum values or live
 * readings. Values can be reached by plain name, with a lookup on each call, or through a
 * PivotSlot that remembers where the value lives. A slot is trusted only while its stamp equals
 * the registry's, so resolveSlot runs again after an entry is added or removed.
 */
#include "game/flight/GPivot.h"

#include <atomic>

#include "game/flight/GAircraft.h"

namespace game {

engine::EngineLocal<GPivot::Registry> GPivot::anyPivots;

void GPivotDesc::describePivot(engine::Fields& f) {
  f("id", id)("rotationPivotAxis", rotationPivotAxis)("rotationAroundForwardOffset",
                                                      rotationAroundForwardOffset)(
      "rotationAroundRightOffset", rotationAroundRightOffset)("rotationAroundUpOffset",
                                                              rotationAroundUpOffset);
  f("ch1Source", ch1Source)("ch1SourceName", ch1SourceName)(
      "ch1PivotAngleWhenMin", ch1PivotAngleWhenMin)("ch1PivotAngleWhenMax", ch1PivotAngleWhenMax)(
      "ch1PivotTurnsPerUnit", ch1PivotTurnsPerUnit);
  f("ch2Source", ch2Source)("ch2SourceName", ch2SourceName)(
      "ch2PivotAngleWhenMin", ch2PivotAngleWhenMin)("ch2PivotAngleWhenMax", ch2PivotAngleWhenMax)(
      "ch2PivotTurnsPerUnit", ch2PivotTurnsPerUnit);
  f("ch3Source", ch3Source)("ch3SourceName", ch3SourceName)(
      "ch3PivotAngleWhenMin", ch3PivotAngleWhenMin)("ch3PivotAngleWhenMax", ch3PivotAngleWhenMax)(
      "ch3PivotTurnsPerUnit", ch3PivotTurnsPerUnit);
  f("localEulerAngles", localEulerAngles)("limitMin", limitMin)("limitMax", limitMax);
}

GPivot::Registry& GPivot::registry() {
  return anyPivots.get();
}

// Adds the entry if the name is new, which changes the stamp and makes the slots look their values
// up again.
bool GPivot::setAnyPivot(const std::string& pivotName, float pivotValue) {
  registry()[pivotName] = pivotValue;
  return true;
}

// Uses find, not the index operator, so that reading an unknown name returns 0 without adding an
// entry.
float GPivot::getAnyPivot(const std::string& pivotName) {
  const Registry& r = registry();
  auto it = r.find(pivotName);
  return it == r.end() ? 0.0f : it->second;
}

bool GPivot::delAnyPivot(const std::string& pivotName) {
  return registry().erase(pivotName) > 0;
}

// The first stamp is 1, so a fresh slot with stamp 0 never matches. Relaxed order is enough,
// because only uniqueness matters.
uint64_t PivotRegistry::nextStamp() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

float* GPivot::resolveSlot(Registry& r, PivotSlot& slot, std::string_view name,
                           std::string_view suffix, bool create) {
  if (!slotNamed(slot, name, suffix)) {
    slot.name.assign(name);
    slot.name.append(suffix);
  }
  if (create) {
    slot.value = &r[slot.name];
  } else {
    auto it = r.find(slot.name);
    // A null result is stored with the stamp too, so a missing name is not searched for again
    // until the layout changes.
    slot.value = it == r.end() ? nullptr : &it->second;
  }
  // Must come after the insertion above, which may have changed the stamp.
  slot.stamp = r.stamp();
  return slot.value;
}

// Alternative words map to one value: "gears" gives gearsdown, which fromTAxisSource writes as
// "gearsdown".
GPivot::TAxisSource GPivot::toTAxisSource(const std::string& s) {
  TAxisSource t = TAxisSource::none;
  if (engine::enumFromName(s, t)) return t;
  if (s == "elevators") return TAxisSource::elevator;
  if (s == "aileron") return TAxisSource::ailerons;
  if (s == "gears") return TAxisSource::gearsdown;
  if (s == "flaps") return TAxisSource::flapsdown;
  // Any other word names a registry entry.
  return TAxisSource::any;
}

std::string GPivot::fromTAxisSource(TAxisSource s) {
  const char* n = engine::enumName(s);
  return *n ? n : "any";
}

// An empty default_axis gives 0 even when s names a source; otherwise it only replaces an empty s.
float GPivot::toTAxisValue(std::string s, const GAircraft& sm, const std::string& default_axis) {
  if (default_axis.empty()) return 0;
  if (s.empty()) s = default_axis;
  if (s == "none" || s == "dummy") return 0;
  if (s == "elevator" || s == "elevators") return sm.inputElevator_output;
  if (s == "aileron" || s == "ailerons") return sm.inputAilerons_output;
  if (s == "rudder") return sm.inputRudder_output;
  if (s == "gears" || s == "gearsdown") return sm.inputGears_output;
  if (s == "flaps" || s == "flapsdown") return sm.inputFlaps_output;
  if (s == "brakes") return sm.inputBrakes_output;
  if (s == "engine" || s == "throttle") return sm.inputThrottle_output;
  if (s == "altimeter") return sm.gaugesAltimeter_output;
  if (s == "vario") return sm.gaugesVario_output;
  if (s == "rpm") return sm.gaugesRpm_output;
  if (s == "velocity" || s == "airspeed") return sm.gaugesAirspeed_output;
  if (s == "heading") return sm.gaugesHeading_output;
  if (s == "gs") return sm.gaugesGs_output;
  // Reached by words that match no control or gauge; an unknown one reads as 0.
  return getAnyPivot(s);
}

SKYWAY_REGISTER(GPivot);

}  // namespace game
