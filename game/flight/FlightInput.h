#pragma once
// Where the flight model reads keys and named axes. The platform's input system is plugged in
// as a source; tests and tools use the plain key state below.

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "game/flight/GKey.h"

namespace game {

class FlightInputSource {
 public:
  virtual ~FlightInputSource() = default;
  virtual bool keyHeld(GKey key) const = 0;
  virtual bool keyDown(GKey key) const = 0;               // went down this frame
  virtual float axis(const std::string& name) const = 0;  // -1..1
};

// A key and axis state set by hand.
class FlightKeyState : public FlightInputSource {
 public:
  bool keyHeld(GKey key) const override { return held.count(key) != 0; }
  bool keyDown(GKey key) const override { return down.count(key) != 0; }
  float axis(const std::string& name) const override {
    auto it = axes.find(name);
    return it == axes.end() ? 0.0f : it->second;
  }
  std::set<GKey> held;
  std::set<GKey> down;
  std::unordered_map<std::string, float> axes;
};

class FlightInput {
 public:
  static bool keyHeld(GKey key) { return source().keyHeld(key); }
  static bool keyDown(GKey key) { return source().keyDown(key); }
  static float axis(const std::string& name) { return source().axis(name); }
  // Installs a source (not owned); null goes back to the engine's input system.
  static void setSource(const FlightInputSource* source) { source_ = source; }
  static const FlightInputSource& source();

 private:
  static inline const FlightInputSource* source_ = nullptr;
};

}  // namespace game
