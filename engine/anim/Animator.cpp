/*
 * Runs the layered state machines of one object and sends the animation events they pass. Callers
 * set parameters or force a state, and advance() then moves each layer's time, gathers the events
 * crossed, looks for a transition and sends the events last. The controller is only read here; the
 * live parameter values and layer states belong to this component and are rebuilt by ready() when
 * another controller is assigned. State times are normalized, so 1.0 is one full pass whatever the
 * length.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/AnimatorService.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMaxEventPassesPerFrame = 64;  // a huge frame on a short loop must not stall
// Frame times are floats: 100 frames of 0.01 s on a 1 s state end a hair below 1.0, and that
// must still count as reaching 1.0. Every crossing test shifts both ends by this much.
constexpr double kTimeEpsilon = 1e-5;

const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}
}  // namespace

SKYWAY_REGISTER(Animator).method("rebind", &Animator::rebind);

// Only the authored settings are listed. Parameter values and layer states are left out, as
// rebind() recreates them from the controller.
void Animator::describe(Fields& f) {
  Component::describe(f);
  f("controller", controller)("speed", speed)("updateMode", updateMode)("bones", bones);
}

void Animator::onEnable() {
  gameObject().engine().service<AnimatorService>().add(*this);
}

void Animator::onDisable() {
  if (auto* s = gameObject().engine().findService<AnimatorService>()) s->remove(*this);
}

// Returns whether a controller is bound, binding a newly assigned one first. The test compares
// pointers, so a swap takes effect at the next call that gets here, and editing the same
// controller in place is not noticed.
bool Animator::ready() {
  if (controller == built_) return built_ != nullptr;
  // Must be set before rebind() is called: rebind() calls back into ready() while the two pointers
  // differ, and the pair would recurse without end.
  built_ = controller;
  values_.clear();
  layers_.clear();
  if (!built_) return false;
  rebind();
  return true;
}

void Animator::rebind() {
  if (controller != built_) {
    ready();
    return;
  }
  if (!built_) return;
  // Values run parallel to the controller's parameters, and layers_ to its layers, so one index
  // serves both sides.
  values_.assign(built_->parameters.size(), Value{});
  for (size_t i = 0; i < values_.size(); ++i) {
    const AnimatorParameter& p = built_->parameters[i];
    values_[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
  }
  layers_.assign(built_->layers.size(), Layer{});
  for (size_t i = 0; i < layers_.size(); ++i) {
    layers_[i].state = built_->layers[i].defaultState;
    layers_[i].weight = built_->layers[i].weight;
  }
}

// The first text logged under a key silences later ones with that key, even if they differ.
// Rebinding does not clear the keys.
void Animator::warnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) Log::warning(text);
}

// Gives the index into values_, or -1 after a warning when there is no controller, no such name or
// another type. Setters then do nothing and getters return zero or false.
int Animator::parameter(std::string_view name, AnimatorParameterType type) {
  if (!ready()) {
    warnOnce("", "Animator on '" + this->name() + "' has no controller");
    return -1;
  }
  const int i = built_->findParameter(name);
  if (i < 0) {
    warnOnce(std::string(name), "Animator on '" + this->name() + "': parameter '" +
                                    std::string(name) + "' does not exist");
    return -1;
  }
  const AnimatorParameterType actual = built_->parameters[static_cast<size_t>(i)].type;
  if (actual != type) {
    warnOnce(std::string(name), "Animator on '" + this->name() + "': parameter '" +
                                    std::string(name) + "' is a " + typeName(actual) + ", not a " +
                                    typeName(type));
    return -1;
  }
  return i;
}

void Animator::setFloat(std::string_view name, float value) {
  if (int i = parameter(name, AnimatorParameterType::Float); i >= 0)
    values_[static_cast<size_t>(i)].f = value;
}
float Animator::getFloat(std::string_view name) {
  int i = parameter(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[static_cast<size_t>(i)].f : 0.0f;
}
void Animator::setInteger(std::string_view name, int value) {
  if (int i = parameter(name, AnimatorParameterType::Int); i >= 0)
    values_[static_cast<size_t>(i)].i = value;
}
int Animator::getInteger(std::string_view name) {
  int i = parameter(name, AnimatorParameterType::Int);
  return i >= 0 ? values_[static_cast<size_t>(i)].i : 0;
}
// Lets the bool calls work on triggers too. The trigger test comes first and is silent, since
// parameter() would warn about the type mismatch.
int Animator::boolOrTrigger(std::string_view name) {
  if (ready()) {
    const int i = built_->findParameter(name);
    if (i >= 0 && built_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger)
      return i;
  }
  return parameter(name, AnimatorParameterType::Bool);
}
void Animator::setBool(std::string_view name, bool value) {
  if (int i = boolOrTrigger(name); i >= 0) values_[static_cast<size_t>(i)].b = value;
}
bool Animator::getBool(std::string_view name) {
  int i = boolOrTrigger(name);
  return i >= 0 && values_[static_cast<size_t>(i)].b;
}
// The trigger stays set until a transition that lists it starts, or until resetTrigger().
void Animator::setTrigger(std::string_view name) {
  if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0)
    values_[static_cast<size_t>(i)].b = true;
}
void Animator::resetTrigger(std::string_view name) {
  if (int i = parameter(name, AnimatorParameterType::Trigger); i >= 0)
    values_[static_cast<size_t>(i)].b = false;
}

// A layer of 0 or more is the only one searched; a negative one means the first layer that has the
// state.
int Animator::resolveLayer(std::string_view stateName, int layer) {
  if (!ready()) return -1;
  if (layer >= 0) {
    if (layer < static_cast<int>(layers_.size()) &&
        built_->layers[static_cast<size_t>(layer)].findState(stateName) >= 0)
      return layer;
  } else {
    for (size_t i = 0; i < layers_.size(); ++i)
      if (built_->layers[i].findState(stateName) >= 0) return static_cast<int>(i);
  }
  // The prefix keeps a missing state from sharing a key with a parameter of the same name.
  warnOnce("state:" + std::string(stateName), "Animator on '" + name() + "': state '" +
                                                  std::string(stateName) + "' could not be found");
  return -1;
}

// With kKeepTime, playing the current state again leaves it where it is, say at 0.4, while a
// different state starts at 0. An explicit time always restarts from that time. Either way a
// running transition is dropped.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  const int l = resolveLayer(stateName, layer);
  if (l < 0) return;
  Layer& L = layers_[static_cast<size_t>(l)];
  const int s = built_->layers[static_cast<size_t>(l)].findState(stateName);
  const bool keep = normalizedTime == kKeepTime && s == L.state;
  if (!keep) L.time = normalizedTime == kKeepTime ? 0.0 : normalizedTime;
  L.entered = L.entered || !keep;  // a kept state must not replay the events it just passed
  L.state = s;
  L.next = -1;
}

void Animator::crossFade(std::string_view stateName, float seconds, int layer,
                         float normalizedTime) {
  // Written as a negation so that NaN takes this branch along with zero and negative values.
  // kKeepTime becomes 0 here, so an instant cross-fade restarts the state where Play() would keep
  // its time.
  if (!(seconds > 0)) {
    Play(stateName, layer, normalizedTime == kKeepTime ? 0.0f : normalizedTime);
    return;
  }
  const int l = resolveLayer(stateName, layer);
  if (l < 0) return;
  Layer& L = layers_[static_cast<size_t>(l)];
  // The current state stays in place and keeps running until advance() completes the fade. A
  // cross-fade started during another one replaces only the target.
  L.next = built_->layers[static_cast<size_t>(l)].findState(stateName);
  L.nextTime = normalizedTime == kKeepTime ? 0.0 : normalizedTime;
  L.nextEntered = true;
  L.elapsed = 0;
  L.duration = seconds;
}

// A negative state, as when no transition is running, gives a default info. The time is not
// wrapped for loops: 2.25 is a quarter into the third pass.
AnimatorStateInfo Animator::info(int layer, int state, double time) {
  AnimatorStateInfo out;
  if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size()) || state < 0) return out;
  const AnimatorState& s =
      built_->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
  out.name = s.name;
  out.normalizedTime = static_cast<float>(time);
  out.length = s.length;
  out.speed = s.speed;
  out.loop = s.loop;
  return out;
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) {
  if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const Layer& L = layers_[static_cast<size_t>(layer)];
  return info(layer, L.state, L.time);
}

AnimatorStateInfo Animator::getNextAnimatorStateInfo(int layer) {
  if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return {};
  const Layer& L = layers_[static_cast<size_t>(layer)];
  return info(layer, L.next, L.nextTime);
}

bool Animator::isInTransition(int layer) {
  return ready() && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         layers_[static_cast<size_t>(layer)].next >= 0;
}

int Animator::layerCount() {
  return ready() ? static_cast<int>(layers_.size()) : 0;
}

int Animator::getLayerIndex(std::string_view layerName) {
  if (!ready()) return -1;
  for (size_t i = 0; i < built_->layers.size(); ++i)
    if (built_->layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

float Animator::getLayerWeight(int layer) {
  if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return 0;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (!ready() || layer < 0 || layer >= static_cast<int>(layers_.size())) return;
  layers_[static_cast<size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

bool Animator::hasState(int layer, std::string_view stateName) {
  return ready() && layer >= 0 && layer < static_cast<int>(layers_.size()) &&
         built_->layers[static_cast<size_t>(layer)].findState(stateName) >= 0;
}

// The first mapping for the bone wins, and an empty path means the animator's own transform. The
// path is looked up on each call, so changes in the hierarchy are picked up.
Transform* Animator::getBoneTransform(HumanBodyBones bone) const {
  for (const BoneMapping& m : bones)
    if (m.bone == bone) return m.path.empty() ? &transform() : transform().find(m.path);
  return nullptr;
}

// Normalized time per second. A state of length 2 at speed 1 gives 0.5, so a 0.1 s step adds 0.05;
// a speed parameter of 2 doubles that.
double Animator::rate(const AnimatorState& s) const {
  double r = static_cast<double>(speed) * s.speed / s.length;
  if (s.speedParameter >= 0) r *= values_[static_cast<size_t>(s.speedParameter)].f;
  return r;
}

// The conditions are joined by "and". An empty list holds, which leaves the transition to its exit
// time alone.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value& v = values_[static_cast<size_t>(c.parameter)];
    const bool isInt =
        built_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
    const float number = isInt ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = v.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !v.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = number > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = number < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is stored as a float, so it is rounded to the nearest integer before the
        // comparison: 2.9 matches 3.
        ok = v.i == static_cast<int>(std::lround(c.threshold));
        break;
      case AnimatorConditionMode::NotEqual:
        ok = v.i != static_cast<int>(std::lround(c.threshold));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const AnimatorTransition& t, const AnimatorState& s, double before,
                               double after) const {
  if (!t.hasExitTime) return true;
  before += kTimeEpsilon;
  after += kTimeEpsilon;
  if (after < t.exitTime) return false;
  // Without a loop the exit stays open once reached, so a condition that comes true later can
  // still use it.
  if (!s.loop) return true;
  // A looping state offers the exit once per pass, when its time crosses exitTime + k.
  return std::floor(after - t.exitTime) != std::floor(before - t.exitTime) || before < t.exitTime;
}

const AnimatorTransition* Animator::chooseTransition(const AnimatorLayer& def, const Layer& L,
                                                     double before) const {
  const AnimatorState& s = def.states[static_cast<size_t>(L.state)];
  // Pass 0 looks at transitions from any state, pass 1 at those leaving the current state. Within
  // a pass the controller's order decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : def.transitions) {
      const bool any = t.from < 0;
      if (pass == 0 ? !any : (any || t.from != L.state)) continue;
      // Otherwise a condition that stays true would restart the state again and again.
      if (any && t.to == L.state && !t.canTransitionToSelf) continue;
      if (!exitTimeReached(t, s, before, L.time)) continue;
      if (conditionsHold(t)) return &t;
    }
  }
  return nullptr;
}

void Animator::startTransition(Layer& L, const AnimatorTransition& t) {
  // Triggers are used up only when a transition is taken. Layers share the values and advance in
  // order, so a trigger taken by one layer is already off for the layers after it.
  for (const AnimatorCondition& c : t.conditions)
    if (built_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)].b = false;
  if (t.duration <= 0) {
    L.state = t.to;
    L.time = 0;
    // Marks the start time as not yet passed, so an event at 0 fires on the next advance.
    L.entered = true;
    L.next = -1;
    return;
  }
  L.next = t.to;
  L.nextTime = 0;
  L.nextEntered = true;
  L.elapsed = 0;
  L.duration = t.duration;
}

void Animator::collectEvents(const AnimatorState& s, double before, double after, bool entered) {
  // A paused or backward-running state fires no events.
  if (!(after > before)) return;
  // The first advance of a state includes its start time, so events at its start fire.
  if (!entered) before += kTimeEpsilon;
  // The window is half-open with both ends shifted alike: an event reached exactly at the end
  // fires now, and the next window starts just past it.
  after += kTimeEpsilon;
  for (const AnimationEvent& e : s.events) {
    if (!s.loop) {
      if (before <= e.time && e.time < after) pending_.push_back({&e});
      continue;
    }
    // First pass in which the event is not already behind. For an event at 0.25 and a step from
    // 1.9 to 2.3, k is 2, and 2.25 fires once. If a step covers several passes, events are queued
    // event by event, not in time order.
    double k = std::max(0.0, std::ceil(before - e.time));
    for (int n = 0; e.time + k < after && n < kMaxEventPassesPerFrame; ++n, k += 1)
      pending_.push_back({&e});
  }
}

void Animator::advance(float dt) {
  if (!ready()) return;
  // The pending entries point into this controller's event lists, so it has to outlive the sending
  // loop below.
  std::shared_ptr<AnimatorController> keep = built_;  // events may swap the controller
  pending_.clear();
  for (size_t l = 0; l < layers_.size(); ++l) {
    Layer& L = layers_[l];
    const AnimatorLayer& def = built_->layers[l];
    if (L.state < 0) continue;
    const AnimatorState& cur = def.states[static_cast<size_t>(L.state)];
    const double before = L.time;
    L.time += dt * rate(cur);
    collectEvents(cur, before, L.time, L.entered);
    // Cleared only once time has moved, so a state entered at zero speed still fires its start
    // events later.
    if (L.time != before) L.entered = false;
    // During a transition both states advance and fire events, and no other transition is
    // considered, not even in the step that completes this one.
    if (L.next >= 0) {
      const AnimatorState& nxt = def.states[static_cast<size_t>(L.next)];
      const double nb = L.nextTime;
      L.nextTime += dt * rate(nxt);
      collectEvents(nxt, nb, L.nextTime, L.nextEntered);
      if (L.nextTime != nb) L.nextEntered = false;
      L.elapsed += dt;
      // Elapsed time is in plain seconds, unaffected by the playback rates. The new state carries
      // on from the time it reached during the fade instead of starting over.
      if (L.elapsed + kTimeEpsilon >= L.duration) {
        L.state = L.next;
        L.time = L.nextTime;
        L.entered = L.nextEntered;
        L.next = -1;
      }
      continue;
    }
    if (const AnimatorTransition* t = chooseTransition(def, L, before)) startTransition(L, *t);
  }
  if (pending_.empty()) return;
  std::vector<PendingEvent> fire;
  // Moved to a local list because handlers can call back into this animator, and a nested
  // advance() clears pending_. All layers have finished moving by now, so a handler that calls
  // Play() is not overwritten by this step.
  fire.swap(pending_);
  for (const PendingEvent& p : fire) {
    // Checked before each send, as a handler may disable the animator; the remaining events are
    // then dropped.
    if (!isActiveAndEnabled()) break;
    gameObject().sendMessage(p.event->function, p.event->argument);
  }
}

}  // namespace engine
