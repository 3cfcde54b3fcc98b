/*
 * Turns presses and drags along a track into a value from 0 to 1 and places the handle through its
 * anchors. Pointer input goes through dragTo, which measures in the track's local space, to set,
 * which clamps, snaps, redraws and notifies. The press comes before the drag, since it stores the
 * grab offset that the drag subtracts.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

namespace engine {

SKYWAY_REGISTER(Scrollbar).base<Selectable>();

void Scrollbar::describe(Fields& f) {
  Selectable::describe(f);
  f("direction", direction)("value", value_)("size", size)("numberOfSteps", numberOfSteps)(
      "handleRect", handleRect)("onValueChanged", onValueChanged);
}

bool Scrollbar::vertical() const {
  return direction == ScrollbarDirection::BottomToTop ||
         direction == ScrollbarDirection::TopToBottom;
}
bool Scrollbar::reversed() const {
  return direction == ScrollbarDirection::RightToLeft ||
         direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::setSize(float s) {
  size = math::clamp01(s);
  updateVisuals();
}

void Scrollbar::set(float v, bool notify) {
  v = math::clamp01(v);
  if (numberOfSteps > 1) {
    // 5 steps leave 4 intervals, so 0.3 becomes round(1.2) / 4 = 0.25.
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  // Compared after snapping, so a drag within one step neither redraws nor fires the event.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(value_);
}

void Scrollbar::updateVisuals() {
  RectTransform* handle = handleRect.get();
  if (!handle) return;
  const int axis = vertical() ? 1 : 0;
  const float s = math::clamp01(size);
  // The handle can travel only the part of the track it leaves free: size 0.2 and value 0.5 give
  // anchors 0.4 to 0.6.
  float lo = value_ * (1 - s);
  if (reversed()) lo = 1 - s - lo;
  handle->anchorMin[axis] = lo;
  handle->anchorMax[axis] = lo + s;
}

RectTransform* Scrollbar::track() const {
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRectTransform()) return p;
  return getComponent<RectTransform>();
}

void Scrollbar::dragTo(const Vector2& screen) {
  RectTransform* t = track();
  if (!t) return;
  const Rect r = t->rect();
  const int axis = vertical() ? 1 : 0;
  const float length = r.size()[axis];
  const float free = length * (1 - math::clamp01(size));
  // A handle as long as the track has nowhere to go, and the division below needs free above 0.
  if (free <= 0) return;
  const float along = t->screenToLocal(screen)[axis] - r.min()[axis] - grabOffset_;
  // Track 200 long, size 0.2: free is 160, and 100 along gives (100 - 20) / 160 = 0.5. Results
  // past the ends are clamped in set.
  float v = (along - length * size * 0.5f) / free;
  setValue(reversed() ? 1 - v : v);
}

void Scrollbar::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (e.button != PointerButton::Left || !isInteractable()) return;
  e.useDragThreshold = false;
  grabOffset_ = 0;
  RectTransform* handle = handleRect.get();
  RectTransform* t = track();
  if (handle && t && handle->containsScreenPoint(e.position)) {
    const int axis = vertical() ? 1 : 0;
    const Rect r = t->rect();
    const float centre =
        r.min()[axis] + r.size()[axis] * (handle->anchorMin[axis] + handle->anchorMax[axis]) * 0.5f;
    grabOffset_ = t->screenToLocal(e.position)[axis] - centre;
    return;  // grabbing the handle does not move it
  }
  dragTo(e.position);
}

void Scrollbar::onDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && isInteractable()) dragTo(e.position);
}

}  // namespace engine
