#pragma once
// A state machine description shared by every Animator that uses it, loaded from JSON
// (content/anim/<name>.controller.json):
//
// {
//   "parameters": [ {"name": "Speed", "type": "float", "default": 0},
//                   {"name": "Dead",  "type": "trigger"} ],          // float|int|bool|trigger
//   "layers": [ {
//     "name": "Base Layer", "weight": 1, "defaultState": "Idle",     // first state if absent
//     "states": [ {"name": "Idle", "length": 1.0, "speed": 1, "loop": true,
//                  "speedParameter": "WalkSpeed",                    // optional multiplier
//                  "events": [ {"time": 0.5, "function": "Step", "int": 1} ] } ],
//                  // an event may carry one of "int", "float" or "string"
//     "transitions": [ {"from": "Idle", "to": "Run",                 // "Any State" as from
//                       "hasExitTime": false, "exitTime": 0.9,       // normalised
//                       "duration": 0.1,                             // seconds
//                       "canTransitionToSelf": false,                // Any State only
//                       "conditions": [ {"mode": "Greater", "parameter": "Speed",
//                                        "threshold": 0.1} ] } ] } ]
// }
// Condition modes: If / IfNot (bools and triggers), Greater / Less (floats and ints),
// Equals / NotEqual (ints). Transitions are tried in file order, Any State ones first.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  int parameter = -1;  // index into parameters
  float threshold = 0;
};

struct AnimationEvent {
  float time = 0;  // normalised within one pass of the state
  std::string function;
  MethodArg argument;
};

struct AnimatorState {
  std::string name;
  float length = 1;  // seconds of the clip
  float speed = 1;
  bool loop = false;
  int speedParameter = -1;  // float parameter multiplying speed, or -1
  std::vector<AnimationEvent> events;
};

struct AnimatorTransition {
  int from = -1;  // state index; -1 for Any State
  int to = 0;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0;  // seconds
  bool canTransitionToSelf = false;
  std::vector<AnimatorCondition> conditions;
};

struct AnimatorLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;

  int findState(std::string_view stateName) const;
};

class AnimatorController : public Asset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  int findParameter(std::string_view name) const;

  // Parses the JSON text above; null with `error` naming the first problem.
  static std::shared_ptr<AnimatorController> fromJson(std::string_view text, std::string& error);
};

}  // namespace engine
