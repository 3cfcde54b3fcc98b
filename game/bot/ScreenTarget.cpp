/*
 * Finds a named UI object and averages the corners of its rectangle to get the point to touch;
 * centre goes through find, so both give the same reasons in why.
 */
#include "game/bot/ScreenTarget.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"

namespace bot {

engine::GameObject* ScreenTarget::find(engine::Engine& engine, const std::string& name,
                                       std::string* why) {
  engine::GameObject* g = engine.findObject(name);
  if (!g) {
    if (why) *why = fmt::format("no active object named \"{}\"", name);
    return nullptr;
  }
  if (!g->getComponent<engine::RectTransform>()) {
    if (why) *why = fmt::format("\"{}\" is not a UI object (it has no RectTransform)", name);
    return nullptr;
  }
  return g;
}

std::optional<engine::Vector2> ScreenTarget::centre(engine::Engine& engine, const std::string& name,
                                                    std::string* why) {
  engine::GameObject* g = find(engine, name, why);
  if (!g) return std::nullopt;
  // find has already made sure of the RectTransform, so the pointer needs no test.
  const auto corners = g->getComponent<engine::RectTransform>()->worldCorners();
  // The mean of the corners stays inside a rotated rectangle too.
  engine::Vector2 sum{0};
  for (const auto& c : corners) sum += c;
  // Corners (0,0), (0,40), (100,40) and (100,0) sum to (200,80), which gives (50,20).
  return sum * 0.25f;
}

}  // namespace bot
