#pragma once
// Screen-pixel placement of canvas elements, for controls that follow a finger. An element's
// position is its pivot; moving it changes only its anchoredPosition.

#include "engine/core/Math.h"

namespace engine {
class RectTransform;
}

namespace ui {

class UiPlacement {
 public:
  // The element's pivot in screen pixels.
  static engine::Vector2 screenPosition(const engine::RectTransform& rt);
  // The anchoredPosition that puts the element's pivot on `screen` (the screen point taken into
  // the plane of the element's parent).
  static engine::Vector2 anchoredPositionAt(const engine::RectTransform& rt,
                                            const engine::Vector2& screen);
  static void moveTo(engine::RectTransform& rt, const engine::Vector2& screen);
};

}  // namespace ui
