/*
 * Turns controller JSON into an AnimatorController and registers the loader that reads such files
 * from disk. The loader hands the file's text to fromJson, which runs parse and turns a thrown
 * problem into a null result with an error text. Names of parameters and states become indices
 * while reading, so parameters are read before layers, and a layer's states before its default
 * state and transitions.
 */
#include "engine/anim/AnimatorController.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

// Names are compared exactly and the first match wins; -1 means no such state. While parsing, this
// serves both as the duplicate check and as the name-to-index lookup.
int AnimatorLayer::findState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == stateName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::findParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

using nlohmann::json;

// Carries a message from deep inside parse to the catch in fromJson, so the helpers need no error
// returns.
struct ParseError {
  std::string message;
};

// An absent key gives the fallback, but a key present with another type, null included, throws.
// find on a value that is not an object reports no match, so a malformed entry reads as one
// without keys.
float number(const json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw ParseError{std::string("'") + key + "' must be a number"};
  return it->get<float>();
}
bool flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_boolean()) throw ParseError{std::string("'") + key + "' must be true or false"};
  return it->get<bool>();
}
std::string text(const json& j, const char* key, const std::string& fallback = {}) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_string()) throw ParseError{std::string("'") + key + "' must be a string"};
  return it->get<std::string>();
}
const json& list(const json& j, const char* key) {
  // Static because the function returns a reference: a local array would be gone before the
  // caller's loop ran.
  static const json empty = json::array();
  auto it = j.find(key);
  if (it == j.end()) return empty;
  if (!it->is_array()) throw ParseError{std::string("'") + key + "' must be an array"};
  return *it;
}

AnimatorParameterType parameterType(const std::string& s) {
  if (s == "float") return AnimatorParameterType::Float;
  if (s == "int") return AnimatorParameterType::Int;
  if (s == "bool") return AnimatorParameterType::Bool;
  if (s == "trigger") return AnimatorParameterType::Trigger;
  throw ParseError{"unknown parameter type '" + s + "'"};
}

// The parameter's type is checked at load, so a mismatch such as Equals on a float parameter
// rejects the whole controller. A missing mode arrives as an empty string and ends in the last
// throw.
AnimatorConditionMode conditionMode(const std::string& s, AnimatorParameterType type,
                                    const std::string& parameter) {
  using M = AnimatorConditionMode;
  using T = AnimatorParameterType;
  const bool boolish = type == T::Bool || type == T::Trigger;
  auto check = [&](bool ok, M m) {
    if (!ok)
      throw ParseError{"condition " + s + " does not apply to parameter '" + parameter + "'"};
    return m;
  };
  if (s == "If") return check(boolish, M::If);
  if (s == "IfNot") return check(boolish, M::IfNot);
  if (s == "Greater") return check(!boolish, M::Greater);
  if (s == "Less") return check(!boolish, M::Less);
  if (s == "Equals") return check(type == T::Int, M::Equals);
  if (s == "NotEqual") return check(type == T::Int, M::NotEqual);
  throw ParseError{"unknown condition mode '" + s + "'"};
}

// Fills c in place and throws on the first problem, which leaves c partly filled, so the caller
// must drop it then.
void parse(const json& root, AnimatorController& c) {
  if (!root.is_object()) throw ParseError{"the controller must be a JSON object"};
  for (const json& p : list(root, "parameters")) {
    AnimatorParameter ap;
    ap.name = text(p, "name");
    if (ap.name.empty()) throw ParseError{"a parameter has no name"};
    if (c.findParameter(ap.name) >= 0)
      throw ParseError{"parameter '" + ap.name + "' is listed twice"};
    ap.type = parameterType(text(p, "type", "float"));
    switch (ap.type) {
      case AnimatorParameterType::Float:
        ap.defaultFloat = number(p, "default", 0);
        break;
      case AnimatorParameterType::Int:
        // The value passes through float and the cast drops the fraction, so 2.7 becomes 2.
        ap.defaultInt = static_cast<int>(number(p, "default", 0));
        break;
      case AnimatorParameterType::Bool:
        ap.defaultBool = flag(p, "default", false);
        break;
      case AnimatorParameterType::Trigger:
        break;
    }
    c.parameters.push_back(std::move(ap));
  }
  const json& layers = list(root, "layers");
  if (layers.empty()) throw ParseError{"the controller has no layers"};
  for (const json& l : layers) {
    AnimatorLayer layer;
    layer.name = text(l, "name", "Layer " + std::to_string(c.layers.size()));
    // c.layers holds the finished layers, so it is empty for the first one. Without a weight that
    // layer gets 1 and later ones 0.
    layer.weight = number(l, "weight", c.layers.empty() ? 1.0f : 0.0f);
    for (const json& s : list(l, "states")) {
      AnimatorState st;
      st.name = text(s, "name");
      if (st.name.empty()) throw ParseError{"a state in layer '" + layer.name + "' has no name"};
      // The new state is not in the layer yet, so a hit means an earlier one has the name. Another
      // layer may reuse it.
      if (layer.findState(st.name) >= 0)
        throw ParseError{"state '" + st.name + "' is listed twice"};
      st.length = number(s, "length", 1);
      if (!(st.length > 0)) throw ParseError{"state '" + st.name + "' needs a positive length"};
      st.speed = number(s, "speed", 1);
      st.loop = flag(s, "loop", false);
      // An absent or empty name leaves speedParameter at -1, meaning no multiplier.
      if (std::string sp = text(s, "speedParameter"); !sp.empty()) {
        st.speedParameter = c.findParameter(sp);
        if (st.speedParameter < 0 || c.parameters[static_cast<size_t>(st.speedParameter)].type !=
                                         AnimatorParameterType::Float)
          throw ParseError{"speed parameter '" + sp + "' is not a float parameter"};
      }
      for (const json& e : list(s, "events")) {
        AnimationEvent ev;
        ev.time = number(e, "time", 0);
        ev.function = text(e, "function");
        if (ev.function.empty())
          throw ParseError{"an event of state '" + st.name + "' has no function"};
        // The first key found in the order int, float, string wins; with none of them the argument
        // keeps its default.
        if (e.contains("int"))
          ev.argument = static_cast<int>(number(e, "int", 0));
        else if (e.contains("float"))
          ev.argument = number(e, "float", 0);
        else if (e.contains("string"))
          ev.argument = text(e, "string");
        st.events.push_back(std::move(ev));
      }
      layer.states.push_back(std::move(st));
    }
    if (layer.states.empty()) throw ParseError{"layer '" + layer.name + "' has no states"};
    // Without the key defaultState stays 0, a valid index because the check above ensures at least
    // one state.
    if (std::string d = text(l, "defaultState"); !d.empty()) {
      layer.defaultState = layer.findState(d);
      if (layer.defaultState < 0) throw ParseError{"default state '" + d + "' does not exist"};
    }
    for (const json& t : list(l, "transitions")) {
      AnimatorTransition tr;
      const std::string from = text(t, "from"), to = text(t, "to");
      // The name is reserved as a source: a state called Any State could be a target, but not a
      // from.
      if (from == "Any State") {
        tr.from = -1;
      } else {
        tr.from = layer.findState(from);
        if (tr.from < 0) throw ParseError{"transition from unknown state '" + from + "'"};
      }
      tr.to = layer.findState(to);
      if (tr.to < 0) throw ParseError{"transition to unknown state '" + to + "'"};
      tr.hasExitTime = flag(t, "hasExitTime", false);
      tr.exitTime = number(t, "exitTime", 1);
      // A negative duration becomes 0.
      tr.duration = std::max(0.0f, number(t, "duration", 0));
      tr.canTransitionToSelf = flag(t, "canTransitionToSelf", false);
      for (const json& k : list(t, "conditions")) {
        AnimatorCondition cond;
        const std::string pname = text(k, "parameter");
        cond.parameter = c.findParameter(pname);
        if (cond.parameter < 0) throw ParseError{"condition on unknown parameter '" + pname + "'"};
        cond.mode = conditionMode(text(k, "mode"),
                                  c.parameters[static_cast<size_t>(cond.parameter)].type, pname);
        cond.threshold = number(k, "threshold", 0);
        tr.conditions.push_back(cond);
      }
      // With neither, nothing would decide when to fire. An exit time alone is enough.
      if (!tr.hasExitTime && tr.conditions.empty())
        throw ParseError{"transition " + from + " -> " + to +
                         " has neither exit time nor conditions"};
      layer.transitions.push_back(std::move(tr));
    }
    c.layers.push_back(std::move(layer));
  }
}

}  // namespace

std::shared_ptr<AnimatorController> AnimatorController::fromJson(std::string_view text,
                                                                 std::string& error) {
  // Passing false turns off exceptions for bad syntax, which comes back as a discarded value
  // instead.
  json root = json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return nullptr;
  }
  auto c = std::make_shared<AnimatorController>();
  try {
    parse(root, *c);
  } catch (const ParseError& e) {
    error = e.message;
    return nullptr;
  } catch (const json::exception& e) {
    // Covers errors raised by the JSON library itself rather than by the checks in parse.
    error = e.what();
    return nullptr;
  }
  return c;
}

namespace {

// The lambda runs during static initialisation for its side effect, adding the loader; the bool
// just gives it something to initialise.
const bool registered = [] {
  AssetLibrary::instance().addLoader(
      ".controller.json", [](std::string_view path, std::string& error) -> std::shared_ptr<Asset> {
        std::string file(path);
        const std::string& root = AssetLibrary::instance().root();
        // A relative path goes under the library root: with root "content",
        // "anim/a.controller.json" opens "content/anim/a.controller.json". An absolute path, or an
        // empty root, leaves it as given.
        if (!file.empty() && file[0] != '/' && !root.empty()) file = root + "/" + file;
        std::ifstream in(file);
        if (!in) {
          error = "cannot open '" + file + "'";
          return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto c = AnimatorController::fromJson(ss.str(), error);
        // fromJson sees just the text, so the file name is put in front here.
        if (!c) error = file + ": " + error;
        return c;
      });
  return true;
}();

}  // namespace

}  // namespace engine
