#pragma once
// Where a player would put a finger to touch a named UI object: the centre of its rectangle on
// the screen, in pixels with the origin at the bottom left.

#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace bot {

class ScreenTarget {
 public:
  // The active object of that name with a RectTransform, searched in the loaded scenes; null
  // with `why` set when there is none.
  static engine::GameObject* find(engine::Engine& engine, const std::string& name,
                                  std::string* why = nullptr);
  // The centre of its screen rectangle; nothing (and `why`) when it has none or is not there.
  static std::optional<engine::Vector2> centre(engine::Engine& engine, const std::string& name,
                                               std::string* why = nullptr);
};

}  // namespace bot
