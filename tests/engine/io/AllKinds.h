/*
 * Declares a component whose fields cover plain values, enums, references, an asset, structs,
 * lists and lists of lists, for scene text to be read into and written from. AllKinds, Record and
 * Waypoint each pass their members by name to a Fields object, and those names are the keys used
 * in the text. Record holds Waypoints and AllKinds holds Records, so references occur several
 * levels deep.
 */
#pragma once
// A test component with a field of every kind the scene files carry.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::test {

// The values are 0, 1 and 7, so Tilt's place in the name list (2) cannot stand in for its value.
enum class Mode { Keyboard, Touch, Tilt = 7 };
SKYWAY_ENUM(Mode, Keyboard, Touch, Tilt)

class TestClip : public Asset {};
// Gives a clip field an asset of the wrong type to refuse.
class TestTexture : public Asset {};

struct Waypoint {
  Vector3 point{0};
  Ref<GameObject> target;
  std::vector<float> weights;
  void describe(Fields& f) { f("point", point)("target", target)("weights", weights); }
};

struct Record {
  int a = 0;
  std::string b;
  Ref<Component> link;
  std::vector<Waypoint> path;
  void describe(Fields& f) { f("a", a)("b", b)("link", link)("path", path); }
};

class AllKinds : public Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Vector2 size{0};
  Vector3 offset{0};
  Vector4 plane{0};
  Quaternion turn{1, 0, 0, 0};
  Color tint;
  Mode mode = Mode::Keyboard;
  Ref<GameObject> target;
  Ref<AllKinds> buddy;
  Ref<Transform> anchor;
  std::shared_ptr<TestClip> clip;
  std::vector<Vector3> points;
  std::vector<Ref<GameObject>> targets;
  std::vector<std::vector<int>> grid;
  std::vector<Mode> modes;
  Record record;
  std::vector<Record> records;

  // The speed the component saw when it woke: fields must be set by then.
  float speedAtAwake = -1;
  // speedAtAwake is left out of describe, so scene text cannot set it.
  void awake() override { speedAtAwake = speed; }

  void describe(Fields& f) override {
    f("flag", flag)("count", count)("speed", speed)("precise", precise)("label", label);
    f("size", size)("offset", offset)("plane", plane)("turn", turn)("tint", tint)("mode", mode);
    f("target", target)("buddy", buddy)("anchor", anchor)("clip", clip)("points", points);
    f("targets", targets)("grid", grid)("modes", modes)("record", record)("records", records);
  }
};

}  // namespace engine::test
