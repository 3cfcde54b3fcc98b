#include "kits/ui/UiPlacement.h"

#include "engine/ui/RectTransform.h"

namespace ui {

using engine::Vector2;

Vector2 UiPlacement::screenPosition(const engine::RectTransform& rt) {
  return Vector2(rt.localToCanvas() * glm::vec3(0, 0, 1)) * rt.scaleFactor();
}

Vector2 UiPlacement::anchoredPositionAt(const engine::RectTransform& rt, const Vector2& screen) {
  // The pivot's place in the parent's space is the anchor point plus anchoredPosition, so the
  // difference between where it is and where it should be is the change of anchoredPosition.
  const engine::Rect parent = rt.parentRect();
  const Vector2 now = Vector2(rt.placementIn(parent) * glm::vec3(0, 0, 1));
  Vector2 wanted;
  if (engine::RectTransform* p = rt.parentRectTransform())
    wanted = p->screenToLocal(screen);
  else
    wanted = screen / rt.scaleFactor();  // a root's parent space is the canvas
  return rt.anchoredPosition + (wanted - now);
}

void UiPlacement::moveTo(engine::RectTransform& rt, const Vector2& screen) {
  rt.anchoredPosition = anchoredPositionAt(rt, screen);
}

}  // namespace ui
