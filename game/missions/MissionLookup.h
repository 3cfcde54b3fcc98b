#pragma once
// Guarded reads of the scene data the mission components are wired with. A scene may hold a
// mission list shorter than nine entries, an empty slot or a reference to an object that is gone:
// the read answers none, and the first such read per component and name is logged once, so a
// broken scene says what is missing without flooding the log every frame.

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace missions {

class OnceLog {
 public:
  // Logs `text` as a warning the first time `key` is seen; false when it was seen before.
  bool warn(std::string_view key, std::string_view text);
  bool said(std::string_view key) const { return said_.find(key) != said_.end(); }

 private:
  std::set<std::string, std::less<>> said_;
};

// The live target of `list[index]`, or null when the index is outside the list or the entry is
// empty or destroyed. `what` names the list for the one warning.
template <class T>
T* entryOf(const std::vector<engine::Ref<T>>& list, int index, std::string_view what,
           OnceLog& log);

// Entry `index` of a value list, or `fallback` when the list is too short (logged once).
template <class T>
T valueOf(const std::vector<T>& list, int index, std::string_view what, OnceLog& log,
          T fallback = T{});

// The live target of a single reference, or null (logged once under `what`).
template <class T>
T* refOf(const engine::Ref<T>& ref, std::string_view what, OnceLog& log);

// Shows or hides a referenced object when it is there (logged once when it is not).
void setActive(const engine::Ref<engine::GameObject>& object, bool active, std::string_view what,
               OnceLog& log);

// Drops every run-time listener of the button and attaches `handler` as its only one, so a
// panel shown again never runs a stale handler twice. Nothing when the button is not set.
void rebind(const engine::Ref<engine::Button>& button, std::function<void()> handler);

// ---- Definitions.
std::string missingEntryText(std::string_view what, int index, size_t size);
std::string missingRefText(std::string_view what);

template <class T>
T* entryOf(const std::vector<engine::Ref<T>>& list, int index, std::string_view what,
           OnceLog& log) {
  if (index >= 0 && static_cast<size_t>(index) < list.size())
    if (T* t = list[static_cast<size_t>(index)].get()) return t;
  log.warn(std::string(what) + "#" + std::to_string(index),
           missingEntryText(what, index, list.size()));
  return nullptr;
}

template <class T>
T valueOf(const std::vector<T>& list, int index, std::string_view what, OnceLog& log, T fallback) {
  if (index >= 0 && static_cast<size_t>(index) < list.size())
    return list[static_cast<size_t>(index)];
  log.warn(std::string(what) + "#" + std::to_string(index),
           missingEntryText(what, index, list.size()));
  return fallback;
}

template <class T>
T* refOf(const engine::Ref<T>& ref, std::string_view what, OnceLog& log) {
  if (T* t = ref.get()) return t;
  log.warn(what, missingRefText(what));
  return nullptr;
}

}  // namespace missions
