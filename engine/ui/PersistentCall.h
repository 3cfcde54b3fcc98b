#pragma once
// One call a widget event makes on a component by operation name, as wired in a scene file:
// target component, operation name and its arguments. The operation must be registered for the
// target's type (SKYWAY_REGISTER(...).method("Name", ...)).

#include <span>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class GameObject;

// Dynamic passes the event's own value (a toggle's bool, a slider's float); in an argument list
// the first Dynamic argument takes the event's first value, the second its second, and so on.
enum class PersistentArgument { None, Int, Float, Bool, String, Object, Dynamic };
SKYWAY_ENUM(PersistentArgument, None, Int, Float, Bool, String, Object, Dynamic)

// One argument as a scene file gives it: its kind and the value of that kind.
struct PersistentCallArgument {
  PersistentArgument argument = PersistentArgument::None;
  int intArgument = 0;
  float floatArgument = 0;
  bool boolArgument = false;
  std::string stringArgument;
  Ref<GameObject> objectArgument;

  void describe(Fields& f);
  // The value passed; `eventValue` for Dynamic.
  MethodArg value(const MethodArg& eventValue) const;
};

// The call's own argument fields hold a single argument (the common case, and what older scene
// files carry); `arguments`, when not empty, is the whole list instead, for operations with
// several, e.g. {"methodName": "timerStartForCar", "arguments": [{"argument": "Bool",
// "boolArgument": true}, {"argument": "Float", "floatArgument": 90}]}.
struct PersistentCall : PersistentCallArgument {
  Ref<Component> target;
  // Used when no component is named: the operation is sent to every component of the object.
  Ref<GameObject> targetObject;
  std::string methodName;
  std::vector<PersistentCallArgument> arguments;

  void describe(Fields& f);
  // False (with a warning in the log) when the target is gone or lacks the operation.
  bool invoke(std::span<const MethodArg> eventValues) const;
  bool invoke(const MethodArg& eventValue) const {
    return invoke(std::span<const MethodArg>(&eventValue, 1));
  }
};

}  // namespace engine
