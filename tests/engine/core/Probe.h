#pragma once
// A component that records every callback it receives, for lifecycle tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace skyway_test {

struct CallLog {
  std::vector<std::string> calls;
  void add(const std::string& who, const std::string& what) { calls.push_back(who + "." + what); }
  // Calls of one kind, in order.
  std::vector<std::string> only(const std::string& what) const;
  int count(const std::string& entry) const;
};

class Probe : public engine::Component {
 public:
  CallLog* log = nullptr;
  std::string label = "p";
  bool logFrames = false;  // record update, fixedUpdate and lateUpdate too
  int counter = 0;

  void awake() override { record("awake"); }
  void onEnable() override { record("onEnable"); }
  void start() override { record("start"); }
  void update() override {
    if (logFrames) record("update");
  }
  void fixedUpdate() override {
    if (logFrames) record("fixedUpdate");
  }
  void lateUpdate() override {
    if (logFrames) record("lateUpdate");
  }
  void onDisable() override { record("onDisable"); }
  void onDestroy() override { record("onDestroy"); }

  void describe(engine::Fields& f) override { f("label", label)("counter", counter); }

  void Tick() { ++counter; record("Tick"); }
  void Other() { record("Other"); }

 private:
  void record(const std::string& what) {
    if (log) log->add(label, what);
  }
};

// Holds references, to check that a copy's references point into the copy.
class Holder : public engine::Component {
 public:
  engine::Ref<engine::GameObject> object;
  engine::Ref<Probe> probe;
  std::vector<engine::Ref<engine::Transform>> transforms;
  void describe(engine::Fields& f) override {
    f("object", object)("probe", probe)("transforms", transforms);
  }
};

}  // namespace skyway_test
