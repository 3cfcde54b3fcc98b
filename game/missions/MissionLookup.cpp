/*
 * Lets mission code carry on past unset scene references: the text builders word the warning,
 * OnceLog limits repeats, and the helpers leave a missing object alone.
 */
#include "game/missions/MissionLookup.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace missions {

bool OnceLog::warn(std::string_view key, std::string_view text) {
  // The key alone decides a repeat, so a different text under a used key is not logged.
  if (said(key)) return false;
  said_.emplace(key);
  engine::Log::warning(text);
  return true;
}

std::string missingEntryText(std::string_view what, int index, size_t size) {
  // Separates a list that is too short from a slot left unset: index 3 of 3 entries is the first
  // case.
  if (index < 0 || static_cast<size_t>(index) >= size)
    return fmt::format("{} has no entry {} (it holds {}); skipped", what, index, size);
  return fmt::format("{} entry {} is not set; skipped", what, index);
}

std::string missingRefText(std::string_view what) {
  return fmt::format("{} is not set; skipped", what);
}

void setActive(const engine::Ref<engine::GameObject>& object, bool active, std::string_view what,
               OnceLog& log) {
  if (engine::GameObject* g = refOf(object, what, log)) g->setActive(active);
}

void rebind(const engine::Ref<engine::Button>& button, std::function<void()> handler) {
  engine::Button* b = button.get();
  if (!b) return;
  // Clearing first keeps repeated binding from stacking handlers; an empty handler leaves the
  // button without listeners.
  b->onClick.removeAllListeners();
  if (handler) b->onClick.addListener(std::move(handler));
}

}  // namespace missions
