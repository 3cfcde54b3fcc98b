/*
 * Moves a content rectangle behind a view by dragging, gliding and scrollbars, and keeps it within
 * the view's edges as the movement type asks. Drag handlers place the content directly; lateUpdate
 * then measures its speed, or after release lets it glide or spring back. Position changes go
 * through setContentPosition, which holds locked axes still. lateUpdate also compares the
 * normalized position with the last one seen, and on a change updates the scrollbars before it
 * tells the listeners.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/core/Time.h"

namespace engine {

SKYWAY_REGISTER(ScrollRect);

void ScrollRect::describe(Fields& f) {
  f("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical)(
      "movementType", movementType)("elasticity", elasticity)("inertia", inertia)(
      "decelerationRate", decelerationRate)("horizontalScrollbar", horizontalScrollbar)(
      "verticalScrollbar", verticalScrollbar)("onValueChanged", onValueChanged);
}

namespace {

// How far a drag past the edge moves the content: less and less the further it is pulled.
float rubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // The result approaches the view size but never reaches it: in a view of 100, a pull of 100
  // gives about 35.5.
  return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         math::sign(overStretching);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return getComponent<RectTransform>();
}

void ScrollRect::start() {
  // The listeners hold a Ref and test it, because a scrollbar can outlive this object.
  if (Scrollbar* h = horizontalScrollbar.get())
    h->onValueChanged.addListener([self = Ref<ScrollRect>(this)](float v) {
      if (self) self->onScrollbar(0, v);
    });
  if (Scrollbar* v = verticalScrollbar.get())
    v->onValueChanged.addListener([self = Ref<ScrollRect>(this)](float x) {
      if (self) self->onScrollbar(1, x);
    });
  // Without this the first speed measurement would count the distance from the field's initial
  // value.
  if (RectTransform* c = content.get()) previousPosition_ = c->anchoredPosition;
  syncScrollbars();
}

// Returns the correction that would bring the content back to the view's edge after a move by
// `delta`; zero on an axis that is locked or within bounds.
Vector2 ScrollRect::calculateOffset(const Vector2& delta) const {
  Vector2 offset{0};
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v || movementType == MovementType::Unrestricted) return offset;
  const Rect view = v->canvasRect();
  const Rect box = c->canvasRect();
  for (int axis = 0; axis < 2; ++axis) {
    if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
    float mn = box.min()[axis] + delta[axis];
    float mx = box.max()[axis] + delta[axis];
    const float viewMin = view.min()[axis], viewMax = view.max()[axis];
    // Content smaller than the view is treated as filling it around its pivot.
    const float excess = (viewMax - viewMin) - (mx - mn);
    // The box grows to the view's size by pivot share: content of 40 in a view of 100 with pivot 1
    // gets all 60 on its minimum side, so it rests against the maximum edge.
    if (excess > 0) {
      mn -= excess * c->pivot[axis];
      mx += excess * (1 - c->pivot[axis]);
    }
    // With a view of 0 to 100 and content from -20 to 130, a delta of 30 puts the minimum at 10
    // and the offset becomes -10.
    if (mn > viewMin)
      offset[axis] = viewMin - mn;
    else if (mx < viewMax)
      offset[axis] = viewMax - mx;
  }
  return offset;
}

void ScrollRect::setContentPosition(Vector2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  if (!horizontal) p.x = c->anchoredPosition.x;
  if (!vertical) p.y = c->anchoredPosition.y;
  c->anchoredPosition = p;
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (e.button != PointerButton::Left || !c || !v || !isActiveAndEnabled()) return;
  // Grabbing the content stops a glide still under way.
  velocity_ = Vector2{0};
  // From the press, so the content stays under the finger once the drag threshold is passed.
  pointerStart_ = v->screenToLocal(e.pressPosition);
  contentStart_ = c->anchoredPosition;
  dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!dragging_ || e.button != PointerButton::Left || !c || !v) return;
  const Vector2 pointer = v->screenToLocal(e.position);
  // Measured from the start of the drag and not from the last event, so rounding and edge
  // corrections do not add up.
  Vector2 position = contentStart_ + (pointer - pointerStart_);
  const Vector2 offset = calculateOffset(position - c->anchoredPosition);
  // This pins the content to the edge. Elastic then gives part of the pull back: an offset of -100
  // in a view of 100 leaves the content about 35.5 past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    const Vector2 viewSize = v->rect().size();
    if (offset.x != 0) position.x -= rubberDelta(offset.x, viewSize.x);
    if (offset.y != 0) position.y -= rubberDelta(offset.y, viewSize.y);
  }
  setContentPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
  // The velocity stays as it is, and lateUpdate carries the glide on from it.
  if (e.button == PointerButton::Left) dragging_ = false;
}

void ScrollRect::lateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  const float dt = Time::unscaledDeltaTime();
  const Vector2 offset = calculateOffset(Vector2{0});
  if (!dragging_ && (offset != Vector2{0} || velocity_ != Vector2{0})) {
    Vector2 position = c->anchoredPosition;
    for (int axis = 0; axis < 2; ++axis) {
      // Springing back takes precedence over the glide, axis by axis, so one axis can return to
      // its edge while the other still coasts.
      if (movementType == MovementType::Elastic && offset[axis] != 0) {
        float speed = velocity_[axis];
        position[axis] =
            math::smoothDamp(position[axis], position[axis] + offset[axis], speed, elasticity, dt);
        if (std::fabs(speed) < 1) speed = 0;
        velocity_[axis] = speed;
      } else if (inertia) {
        // The rate is the share of speed left after one second, whatever the frame rate: a rate of
        // 0.25 halves the speed in half a second. Below 1 it is cut to zero, as the decay alone
        // would hardly end.
        velocity_[axis] *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
        position[axis] += velocity_[axis] * dt;
      } else {
        velocity_[axis] = 0;
      }
    }
    // Corrects the new position before it is stored, so a glide does not show content past the
    // edge.
    if (movementType == MovementType::Clamped)
      position += calculateOffset(position - c->anchoredPosition);
    setContentPosition(position);
  }
  // The test on dt prevents a division by zero when no time has passed.
  if (dragging_ && inertia && dt > 0) {
    const Vector2 fresh = (c->anchoredPosition - previousPosition_) / dt;
    // Blends in the newest speed to even out jerky input: a frame of 0.02 s moves a fifth of the
    // way, one of 0.1 s or more takes it whole.
    velocity_ = velocity_ + (fresh - velocity_) * math::clamp01(dt * 10);
  }
  // Has to follow the speed measurement, which needs the previous frame's position.
  previousPosition_ = c->anchoredPosition;
  const Vector2 n = normalizedPosition();
  if (n != lastNormalized_) {
    lastNormalized_ = n;
    syncScrollbars();
    onValueChanged.invoke(n);
  }
}

Vector2 ScrollRect::normalizedPosition() const {
  Vector2 out{0};
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return out;
  const Rect view = v->canvasRect();
  const Rect box = c->canvasRect();
  for (int axis = 0; axis < 2; ++axis) {
    const float room = box.size()[axis] - view.size()[axis];
    const float shift = view.min()[axis] - box.min()[axis];
    // For content of 300 in a view of 100 the room is 200; content starting 50 below the view's
    // minimum gives 0.25. Content pulled past an edge gives values outside 0 to 1. Without room
    // the answer is 0 or 1, depending on the side the content starts.
    out[axis] = room > 0 ? shift / room : (shift > 0 ? 1.0f : 0.0f);
  }
  return out;
}

void ScrollRect::setNormalizedPosition(const Vector2& p) {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return;
  const Rect view = v->canvasRect();
  const Rect box = c->canvasRect();
  Vector2 position = c->anchoredPosition;
  for (int axis = 0; axis < 2; ++axis) {
    const float room = box.size()[axis] - view.size()[axis];
    // Reverses normalizedPosition: 0.25 of a room of 200 puts the content's minimum 50 below the
    // view's.
    const float wantMin = view.min()[axis] - p[axis] * room;
    position[axis] += wantMin - box.min()[axis];
  }
  setContentPosition(position);
  // Keeps this jump from being measured as drag speed. Listeners are not called here; the next
  // lateUpdate notices the change.
  previousPosition_ = c->anchoredPosition;
}

void ScrollRect::syncScrollbars() {
  RectTransform* c = content.get();
  RectTransform* v = viewRect();
  if (!c || !v) return;
  // While this is set onScrollbar returns at once, so updating the bars cannot move the content in
  // turn.
  syncing_ = true;
  const Vector2 n = normalizedPosition();
  const Rect view = v->canvasRect();
  const Rect box = c->canvasRect();
  if (Scrollbar* h = horizontalScrollbar.get()) {
    // The handle shows the visible share: a view of 100 over content of 300 gives a third, and
    // content without width a full bar.
    h->setSize(box.width > 0 ? math::clamp01(view.width / box.width) : 1);
    h->setValueWithoutNotify(n.x);
  }
  if (Scrollbar* s = verticalScrollbar.get()) {
    s->setSize(box.height > 0 ? math::clamp01(view.height / box.height) : 1);
    s->setValueWithoutNotify(n.y);
  }
  syncing_ = false;
}

void ScrollRect::onScrollbar(int axis, float value) {
  if (syncing_) return;
  // Starts from the current position so that the other axis keeps its place.
  Vector2 n = normalizedPosition();
  n[axis] = value;
  setNormalizedPosition(n);
}

}  // namespace engine
