#include "engine/ui/PersistentCall.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void PersistentCall::describe(Fields& f) {
  f("target", target)("targetObject", targetObject)("methodName", methodName)("argument", argument)(
      "intArgument", intArgument)("floatArgument", floatArgument)("boolArgument", boolArgument)(
      "stringArgument", stringArgument)("objectArgument", objectArgument);
}

bool PersistentCall::invoke(const MethodArg& eventValue) const {
  MethodArg arg;
  switch (argument) {
    case PersistentArgument::None:
      break;
    case PersistentArgument::Int:
      arg = intArgument;
      break;
    case PersistentArgument::Float:
      arg = floatArgument;
      break;
    case PersistentArgument::Bool:
      arg = boolArgument;
      break;
    case PersistentArgument::String:
      arg = stringArgument;
      break;
    case PersistentArgument::Object:
      arg = static_cast<Object*>(objectArgument.get());
      break;
    case PersistentArgument::Dynamic:
      arg = eventValue;
      break;
  }
  if (Component* c = target.get()) {
    if (c->callMethod(methodName, arg)) return true;
    Log::warning("No operation " + methodName + " on " + c->name());
    return false;
  }
  if (GameObject* g = targetObject.get()) {
    if (g->sendMessage(methodName, arg)) return true;
    Log::warning("No operation " + methodName + " on " + g->name());
    return false;
  }
  return false;  // target destroyed or never set: skipped, like any missing reference
}

}  // namespace engine
