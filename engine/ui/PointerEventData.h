#pragma once
// What a pointer handler learns about one pointer event. Positions are screen pixels with the
// origin at the bottom left.

#include "engine/core/Math.h"

namespace engine {

class GameObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = -1;  // touch finger id; -1, -2, -3 for the mouse's left, right, middle
  PointerButton button = PointerButton::Left;
  Vector2 position{0};
  Vector2 delta{0};          // since the previous event of this pointer
  Vector2 pressPosition{0};  // where the pointer went down
  bool dragging = false;
  bool eligibleForClick = false;
  // A handler of the press may clear this (sliders do) so drags start without a threshold.
  bool useDragThreshold = true;
  GameObject* currentHit = nullptr;       // top-most raycast target under the pointer now
  GameObject* rawPointerPress = nullptr;  // the raycast target hit at the press
  GameObject* pointerPress = nullptr;     // the object handling the press
  GameObject* pointerDrag = nullptr;      // the object handling the drag
};

}  // namespace engine
