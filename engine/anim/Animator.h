#pragma once
// Runs an AnimatorController on an object: parameters, one active state per layer, blends
// between states, and animation events that call operations on the object by name.
// No poses are computed; game code reads states, normalised times and named bones.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Component.h"

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, UnscaledTime };
SKYWAY_ENUM(AnimatorUpdateMode, Normal, UnscaledTime)

// One humanoid bone and the path of its transform below the animator's object ("" = itself).
struct BoneMapping {
  HumanBodyBones bone = HumanBodyBones::Hips;
  std::string path;
  void describe(Fields& f) { f("bone", bone)("path", path); }
};

class Animator : public Component {
 public:
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  std::shared_ptr<AnimatorController> controller;
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  std::vector<BoneMapping> bones;

  void describe(Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  // --- Parameters. Unknown names (or the wrong kind) log one warning per name and do nothing.
  void setFloat(std::string_view name, float value);
  float getFloat(std::string_view name);
  void setInteger(std::string_view name, int value);
  int getInteger(std::string_view name);
  // A trigger answers the bool calls too, since scene logic may drive one name both ways (a
  // hit reaction set as a trigger by one blow and as a bool by another): setBool(true) sets
  // it, setBool(false) resets it, getBool reads whether it is still set. The transition that
  // tests it consumes it as usual, so a "bool" set that way plays its reaction once. A bool
  // parameter stays a bool: setTrigger on it warns and does nothing.
  void setBool(std::string_view name, bool value);
  bool getBool(std::string_view name);
  // A trigger stays set until a transition that tests it fires, or resetTrigger.
  void setTrigger(std::string_view name);
  void resetTrigger(std::string_view name);

  // --- States. layer -1 means the first layer that has the state. normalizedTime kKeepTime
  // keeps the time when the layer is already in that state and starts from 0 otherwise.
  // Both take effect at once: the state info reads the new state before the next frame.
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
  // Blends to the state over `seconds`; the target starts at normalizedTime (0 when kept).
  void crossFade(std::string_view stateName, float seconds, int layer = -1,
                 float normalizedTime = kKeepTime);

  AnimatorStateInfo getCurrentAnimatorStateInfo(int layer);
  AnimatorStateInfo getNextAnimatorStateInfo(int layer);
  bool isInTransition(int layer);
  int layerCount();
  int getLayerIndex(std::string_view layerName);
  float getLayerWeight(int layer);
  void setLayerWeight(int layer, float weight);
  bool hasState(int layer, std::string_view stateName);

  // Back to the controller's defaults: parameters, default states at time 0.
  void rebind();

  Transform* getBoneTransform(HumanBodyBones bone) const;

  // Moves the state machines on by dt seconds (the service calls this once a frame).
  void advance(float dt);

 private:
  friend class AnimatorService;

  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Layer {
    int state = -1;
    double time = 0;  // normalised
    int next = -1;    // state being blended to, or -1
    double nextTime = 0;
    float elapsed = 0;
    float duration = 0;
    float weight = 1;
    bool entered = true;  // not yet advanced since the state was entered
    bool nextEntered = true;
  };
  struct PendingEvent {
    const AnimationEvent* event;
  };

  bool ready();
  int parameter(std::string_view name, AnimatorParameterType type);
  int boolOrTrigger(std::string_view name);
  void warnOnce(const std::string& key, const std::string& text);
  double rate(const AnimatorState& s) const;
  bool conditionsHold(const AnimatorTransition& t) const;
  bool exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before,
                       double after) const;
  const AnimatorTransition* chooseTransition(const AnimatorLayer& def, const Layer& L,
                                             double before) const;
  void startTransition(Layer& L, const AnimatorTransition& t);
  void collectEvents(const AnimatorState& s, double before, double after, bool entered);
  int resolveLayer(std::string_view stateName, int layer);
  AnimatorStateInfo info(int layer, int state, double time);

  std::shared_ptr<AnimatorController> built_;
  std::vector<Value> values_;
  std::vector<Layer> layers_;
  std::vector<PendingEvent> pending_;
  std::unordered_set<std::string> warned_;
  size_t serviceSlot_ = SIZE_MAX;
};

}  // namespace engine
