/*
 * Maps a pointer position along the track to a value between two limits, and that value back to
 * fill and handle anchors. Drags and changes from code both end in set, which clamps, rounds,
 * redraws and fires the event. The value is stored in its own units; the normalized form is worked
 * out when needed.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(Slider).base<Selectable>();

void Slider::describe(Fields& f) {
  Selectable::describe(f);
  f("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value_)(
      "direction", direction)("fillRect", fillRect)("handleRect", handleRect)("onValueChanged",
                                                                              onValueChanged);
}

float Slider::normalizedValue() const {
  // A range of zero width has no meaningful fraction, so the slider draws at its start.
  if (maxValue == minValue) return 0;
  return math::inverseLerp(minValue, maxValue, value_);
}

void Slider::setNormalizedValue(float n) {
  setValue(math::lerpUnclamped(minValue, maxValue, math::clamp01(n)));
}

void Slider::set(float v, bool notify) {
  // The limits may come in reverse order, minValue above maxValue, so they are sorted before
  // clamping.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = math::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding: with whole numbers, going from 3 to 3.4 changes nothing and fires
  // nothing.
  if (v == value_) return;
  value_ = v;
  updateVisuals();
  if (notify) onValueChanged.invoke(value_);
}

void Slider::updateVisuals() {
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = vertical ? 1 : 0;
  const float n = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, so it grows from the
    // opposite end.
    fill->anchorMin[axis] = reversed ? 1 - n : 0;
    fill->anchorMax[axis] = reversed ? 1 : n;
  }
  if (RectTransform* handle = handleRect.get()) {
    const float at = reversed ? 1 - n : n;
    // Equal anchors pin the handle to a point of the track instead of stretching it along the
    // axis.
    handle->anchorMin[axis] = at;
    handle->anchorMax[axis] = at;
  }
}

RectTransform* Slider::track() const {
  if (RectTransform* h = handleRect.get())
    if (RectTransform* p = h->parentRectTransform()) return p;
  if (RectTransform* f = fillRect.get())
    if (RectTransform* p = f->parentRectTransform()) return p;
  return getComponent<RectTransform>();
}

void Slider::dragTo(const Vector2& screen) {
  RectTransform* t = track();
  if (!t) return;
  const Rect r = t->rect();
  const Vector2 local = t->screenToLocal(screen);
  const bool vertical =
      direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
  const bool reversed =
      direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const float length = vertical ? r.height : r.width;
  if (length <= 0) return;
  float n = vertical ? (local.y - r.yMin()) / length : (local.x - r.xMin()) / length;
  n = math::clamp01(n);
  setNormalizedValue(reversed ? 1 - n : n);
}

void Slider::onPointerDown(PointerEventData& e) {
  Selectable::onPointerDown(e);
  if (e.button != PointerButton::Left || !isInteractable()) return;
  e.useDragThreshold = false;
  dragTo(e.position);
}

void Slider::onDrag(PointerEventData& e) {
  if (e.button == PointerButton::Left && isInteractable()) dragTo(e.position);
}

}  // namespace engine
