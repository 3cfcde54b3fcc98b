#pragma once
// A moving part (control surface, gear leg, needle, propeller hub) turned every step to an angle
// mixed from up to three input channels, and the program-wide registry of named values that
// pivots, drives and the flight aids share.

#include <cstdint>
#include <string>
#include <string_view>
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

// The named values that pivots, drives and the flight aids share, one set per engine. It reads
// like a map from name to value; besides, every change of its layout (an entry added or
// removed) gives it a new stamp, which lets a PivotSlot keep the place of a value between steps.
class PivotRegistry {
 public:
  using Map = std::unordered_map<std::string, float>;

  PivotRegistry() : stamp_(nextStamp()) {}
  PivotRegistry(const PivotRegistry&) = delete;
  PivotRegistry& operator=(const PivotRegistry&) = delete;

  float& operator[](const std::string& name) {
    auto [it, added] = values_.try_emplace(name, 0.0f);
    if (added) stamp_ = nextStamp();
    return it->second;
  }
  float& at(const std::string& name) { return values_.at(name); }
  const float& at(const std::string& name) const { return values_.at(name); }
  Map::iterator find(const std::string& name) { return values_.find(name); }
  Map::const_iterator find(const std::string& name) const { return values_.find(name); }
  Map::iterator begin() { return values_.begin(); }
  Map::iterator end() { return values_.end(); }
  Map::const_iterator begin() const { return values_.begin(); }
  Map::const_iterator end() const { return values_.end(); }
  size_t erase(const std::string& name) {
    const size_t n = values_.erase(name);
    if (n) stamp_ = nextStamp();
    return n;
  }
  void clear() {
    values_.clear();
    stamp_ = nextStamp();
  }
  bool empty() const { return values_.empty(); }
  size_t size() const { return values_.size(); }
  // Unique across every registry of the process, and new after each added or removed entry.
  uint64_t stamp() const { return stamp_; }

 private:
  static uint64_t nextStamp();
  Map values_;
  uint64_t stamp_;
};

// Where one named value lives: found by name once, then reused while the registry's layout
// and the name stay as they were. Working state of a step, never saved.
struct PivotSlot {
  std::string name;
  uint64_t stamp = 0;
  float* value = nullptr;  // null: the name has no entry
};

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
  // Registry places of the published angle and of the channels' named sources.
  PivotSlot idSlot;
  PivotSlot chSlots[3];

  void describePivot(engine::Fields& f);
};

class GPivot : public engine::Component, public GPivotDesc {
 public:
  using TAxisSource = gpivot::TAxisSource;
  using TAxisOrientation = gpivot::TAxisOrientation;
  using Registry = PivotRegistry;

  // One registry per engine, empty when the engine starts; values live as long as it.
  static engine::EngineLocal<Registry> anyPivots;

  static bool setAnyPivot(const std::string& pivotName, float pivotValue);
  static float getAnyPivot(const std::string& pivotName);
  static bool delAnyPivot(const std::string& pivotName);
  static Registry& registry();  // the running engine's
  // The same through a slot, in a given registry: `name` followed by `suffix` (so "engine"
  // and ".rpm" name "engine.rpm" without building the text each step).
  static void setAnyPivot(Registry& r, PivotSlot& slot, std::string_view name,
                          std::string_view suffix, float pivotValue) {
    float* v = slot.stamp == r.stamp() && slot.value && slotNamed(slot, name, suffix)
                   ? slot.value
                   : resolveSlot(r, slot, name, suffix, true);
    *v = pivotValue;
  }
  static float getAnyPivot(Registry& r, PivotSlot& slot, std::string_view name,
                           std::string_view suffix) {
    const float* v = slot.stamp == r.stamp() && slotNamed(slot, name, suffix)
                         ? slot.value
                         : resolveSlot(r, slot, name, suffix, false);
    return v ? *v : 0.0f;
  }

  static TAxisSource toTAxisSource(const std::string& s);
  static std::string fromTAxisSource(TAxisSource s);
  // A named control or gauge of aircraft `sm`, or a registry entry.
  static float toTAxisValue(std::string s, const GAircraft& sm, const std::string& default_axis);

  void describe(engine::Fields& f) override { describePivot(f); }

 private:
  static bool slotNamed(const PivotSlot& slot, std::string_view name, std::string_view suffix) {
    const std::string_view held = slot.name;
    return held.size() == name.size() + suffix.size() && held.starts_with(name) &&
           held.ends_with(suffix);
  }
  // Finds the slot's value again (or, when `create`, adds the entry) and records the layout.
  static float* resolveSlot(Registry& r, PivotSlot& slot, std::string_view name,
                            std::string_view suffix, bool create);
};

}  // namespace game
