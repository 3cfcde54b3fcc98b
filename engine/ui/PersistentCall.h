#pragma once
// One call a widget event makes on a component by operation name, as wired in a scene file:
// target component, operation name and an optional argument. The operation must be registered
// for the target's type (SKYWAY_REGISTER(...).method("Name", ...)).

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Component;
class GameObject;

// Dynamic passes the event's own value (a toggle's bool, a slider's float).
enum class PersistentArgument { None, Int, Float, Bool, String, Object, Dynamic };
SKYWAY_ENUM(PersistentArgument, None, Int, Float, Bool, String, Object, Dynamic)

struct PersistentCall {
  Ref<Component> target;
  // Used when no component is named: the operation is sent to every component of the object.
  Ref<GameObject> targetObject;
  std::string methodName;
  PersistentArgument argument = PersistentArgument::None;
  int intArgument = 0;
  float floatArgument = 0;
  bool boolArgument = false;
  std::string stringArgument;
  Ref<GameObject> objectArgument;

  void describe(Fields& f);
  // False (with a warning in the log) when the target is gone or lacks the operation.
  bool invoke(const MethodArg& eventValue) const;
};

}  // namespace engine
