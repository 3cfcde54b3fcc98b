#pragma once
// A widget event: the calls wired in the scene (persistent, by operation name) followed by the
// listeners code added at run time; the event's values reach the calls' Dynamic arguments.
// removeAllListeners drops only the run-time listeners; the scene's wiring stays, as screens
// that re-bind their buttons at start expect.

#include <array>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/ui/PersistentCall.h"

namespace engine {

namespace detail {
inline MethodArg toMethodArg(bool v) {
  return v;
}
inline MethodArg toMethodArg(int v) {
  return v;
}
inline MethodArg toMethodArg(float v) {
  return v;
}
inline MethodArg toMethodArg(const std::string& v) {
  return v;
}
template <class T>
MethodArg toMethodArg(const T&) {
  return {};
}
}  // namespace detail

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  SubscriptionId addListener(Listener l) { return listeners_.subscribe(std::move(l)); }
  void removeListener(SubscriptionId id) { listeners_.unsubscribe(id); }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) const {
    if (!persistentCalls.empty()) {
      const std::array<MethodArg, sizeof...(Args)> values{detail::toMethodArg(args)...};
      for (const PersistentCall& c : persistentCalls) c.invoke(std::span<const MethodArg>(values));
    }
    listeners_.raise(args...);
  }

  void describe(Fields& f) { f("persistentCalls", persistentCalls); }

  std::vector<PersistentCall> persistentCalls;

 private:
  Event<Args...> listeners_;
};

}  // namespace engine
