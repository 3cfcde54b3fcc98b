/*
 * Builds the argument list for a call wired in a scene and sends it by operation name through the
 * type registry. Fixed values come from the stored fields, Dynamic ones from the event. A named
 * component takes precedence; without one the call goes to the components of the target object,
 * and the result tells whether at least one accepted it.
 */
#include "engine/ui/PersistentCall.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void PersistentCallArgument::describe(Fields& f) {
  f("argument", argument)("intArgument", intArgument)("floatArgument", floatArgument)(
      "boolArgument", boolArgument)("stringArgument", stringArgument)("objectArgument",
                                                                      objectArgument);
}

// Picks the field that `argument` names and ignores the others. None yields an empty MethodArg,
// which still takes up a place in the list.
MethodArg PersistentCallArgument::value(const MethodArg& eventValue) const {
  switch (argument) {
    case PersistentArgument::None:
      return {};
    case PersistentArgument::Int:
      return intArgument;
    case PersistentArgument::Float:
      return floatArgument;
    case PersistentArgument::Bool:
      return boolArgument;
    case PersistentArgument::String:
      return stringArgument;
    case PersistentArgument::Object:
      return static_cast<Object*>(objectArgument.get());
    case PersistentArgument::Dynamic:
      return eventValue;
  }
  return {};
}

void PersistentCall::describe(Fields& f) {
  f("target", target)("targetObject", targetObject)("methodName", methodName);
  PersistentCallArgument::describe(f);
  f("arguments", arguments);
}

namespace {

// Wiring that passes more arguments than the operation takes is a mistake in the scene: say so
// rather than drop them without a word.
void checkCount(const Component& c, const std::string& method, size_t given) {
  const TypeInfo* type = TypeRegistry::instance().of(c);
  // An unknown type or operation passes without a word here, since invoke reports a missing
  // operation itself.
  const MethodInfo* m = type ? type->findMethod(method) : nullptr;
  if (m && given > m->args.size())
    Log::warning(fmt::format("{} on {} takes {} arguments, the scene gives {}", method, c.name(),
                             m->args.size(), given));
}

}  // namespace

bool PersistentCall::invoke(std::span<const MethodArg> eventValues) const {
  static const MethodArg none;
  std::vector<MethodArg> list;
  if (arguments.empty()) {
    list.push_back(value(eventValues.empty() ? none : eventValues[0]));
  } else {
    list.reserve(arguments.size());
    // Counts only the Dynamic entries, so fixed ones do not use up event values: Dynamic, Int 5,
    // Dynamic with event values a and b gives a, 5, b. A Dynamic entry beyond the last event value
    // gets the empty argument.
    size_t dynamic = 0;
    for (const PersistentCallArgument& a : arguments) {
      const bool takesEventValue = a.argument == PersistentArgument::Dynamic;
      list.push_back(
          a.value(takesEventValue && dynamic < eventValues.size() ? eventValues[dynamic] : none));
      if (takesEventValue) ++dynamic;
    }
  }
  const TypeRegistry& types = TypeRegistry::instance();
  if (Component* c = target.get()) {
    // The single form always sends one entry, even for kind None, so counting it would warn about
    // operations that take nothing.
    if (!arguments.empty()) checkCount(*c, methodName, list.size());
    if (types.callMethod(*c, methodName, list)) return true;
    Log::warning("No operation " + methodName + " on " + c->name());
    return false;
  }
  if (GameObject* g = targetObject.get()) {
    bool any = false;
    // By index: an operation may add components to its own object.
    for (size_t i = 0; i < g->components().size(); ++i) {
      Component& c = *g->components()[i];
      if (types.callMethod(c, methodName, list)) {
        if (!arguments.empty()) checkCount(c, methodName, list.size());
        any = true;
      }
    }
    if (any) return true;
    Log::warning("No operation " + methodName + " on " + g->name());
    return false;
  }
  return false;  // target destroyed or never set: skipped, like any missing reference
}

}  // namespace engine
