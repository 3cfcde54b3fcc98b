/*
 * Turns touches, mouse buttons or direct calls into pointer events on the objects of the laid-out
 * canvases. A pointer lives in pointers_ from pointerDown to pointerUp: the down finds the press,
 * click and drag objects once, and later moves and the release work with those stored objects. Hit
 * tests read layout_, which a Batch holds steady and which is otherwise rebuilt by each direct
 * down, release or raycast. Moves and releases for a pointer that is not down are ignored.
 */
#include "engine/ui/EventSystem.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

// Pointer routing reads this frame's input, so it runs right after the input system.
EventSystem::EventSystem(Engine& engine)
    : Service(engine), input_(engine.addService<InputSystem>()) {
  runIn(FramePhase::Input, 10, "EventSystem", [this] { beginFrame(); });
}

namespace {
PointerHandler* handlerOf(Component* c, unsigned event) {
  if (!c->isActiveAndEnabled()) return nullptr;
  auto* h = dynamic_cast<PointerHandler*>(c);
  return h && (h->pointerEvents() & event) ? h : nullptr;
}

void call(PointerHandler& h, unsigned event, PointerEventData& d) {
  switch (event) {
    case kPointerDown:
      h.onPointerDown(d);
      break;
    case kPointerUp:
      h.onPointerUp(d);
      break;
    case kPointerClick:
      h.onPointerClick(d);
      break;
    case kBeginDrag:
      h.onBeginDrag(d);
      break;
    case kDrag:
      h.onDrag(d);
      break;
    case kEndDrag:
      h.onEndDrag(d);
      break;
    default:
      break;
  }
}
}  // namespace

GameObject* findPointerHandler(GameObject* start, unsigned event) {
  for (GameObject* g = start; g; g = g->parentObject()) {
    // An inactive object is passed over, but the walk goes on, as a parent above it may still be
    // active.
    if (!g->activeInHierarchy()) continue;
    for (const auto& c : g->components())
      if (handlerOf(c.get(), event)) return g;
  }
  return nullptr;
}

bool executePointerEvent(GameObject* target, unsigned event, PointerEventData& data) {
  if (!target) return false;
  // Collect first: a handler may add or remove components while it runs.
  std::vector<Ref<Component>> handlers;
  for (const auto& c : target->components())
    if (handlerOf(c.get(), event)) handlers.emplace_back(c.get());
  // Each component is tested again just before its call, because an earlier handler may have
  // disabled it.
  for (const Ref<Component>& r : handlers)
    if (Component* c = r.get())
      if (PointerHandler* h = handlerOf(c, event)) call(*h, event, data);
  return !handlers.empty();
}

void EventSystem::refresh() {
  layout_.build(engine());
}

void EventSystem::snapshot() {
  // Inside a Batch the layout taken when it opened stands; outside one, the layout is rebuilt
  // here.
  if (batchDepth_ == 0) refresh();
}

GameObject* EventSystem::hitObject(const Vector2& screen) {
  const int i = layout_.hitTest(screen);
  return i < 0 ? nullptr : &layout_.elements()[static_cast<size_t>(i)].graphic->gameObject();
}

GameObject* EventSystem::raycast(const Vector2& screen) {
  snapshot();
  return hitObject(screen);
}

bool EventSystem::isPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.over;
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.down ? &it->second.data : nullptr;
}

void EventSystem::fill(PointerState& s) {
  s.data.rawPointerPress = s.rawPress.get();
  s.data.pointerPress = s.press.get();
  s.data.pointerDrag = s.drag.get();
}

void EventSystem::pointerDown(const Vector2& screen, int pointerId, PointerButton button) {
  snapshot();
  if (auto old = pointers_.find(pointerId); old != pointers_.end() && old->second.down)
    pointerUp(old->second.data.position, pointerId);  // a lost release: close the old press
  PointerState& s = pointers_[pointerId];
  s = PointerState{};
  PointerEventData& d = s.data;
  d.pointerId = pointerId;
  d.button = button;
  d.position = d.pressPosition = screen;
  GameObject* hit = hitObject(screen);
  d.currentHit = hit;
  s.over = hit != nullptr;
  s.down = true;
  d.eligibleForClick = true;
  s.rawPress.reset(hit);
  // One walk up the hierarchy finds the press, click and drag handlers.
  GameObject *press = nullptr, *click = nullptr, *drag = nullptr;
  // Each role goes to the nearest object that takes it, so the three may differ: a press on a
  // button inside a scrolling list can give the button the press and click and the list the drag.
  // The walk ends early once all three are found.
  for (GameObject* g = hit; g && !(press && click && drag); g = g->parentObject()) {
    if (!g->activeInHierarchy()) continue;
    unsigned bits = 0;
    for (const auto& c : g->components())
      if (c->isActiveAndEnabled())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) bits |= h->pointerEvents();
    if (!press && (bits & kPointerDown)) press = g;
    if (!click && (bits & kPointerClick)) click = g;
    if (!drag && (bits & (kDrag | kBeginDrag))) drag = g;
  }
  s.click.reset(click);
  s.drag.reset(drag);
  // Without a press handler the click handler stands for the press.
  s.press.reset(press ? press : s.click.get());
  fill(s);
  // Only a real press handler gets the down event; a click object standing in for it does not. The
  // handler receives the stored data itself, so clearing useDragThreshold here takes effect in
  // pointerMove.
  if (press) executePointerEvent(press, kPointerDown, d);
}

void EventSystem::pointerMove(const Vector2& screen, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.down) return;
  PointerState& s = it->second;
  PointerEventData& d = s.data;
  d.delta = screen - d.position;
  d.position = screen;
  // A pointer that has not moved starts no drag, even with the threshold off.
  if (d.delta == Vector2{0} && !d.dragging) return;
  GameObject* drag = s.drag.get();
  if (!drag) return;
  fill(s);
  if (!d.dragging) {
    // Measured from the press point, so small moves add up: with a threshold of 10, three moves of
    // 4 pixels along a line start the drag at 12. The first drag event then carries only the last
    // step, a delta of 4.
    const bool far = glm::length(screen - d.pressPosition) >= dragThreshold;
    if (d.useDragThreshold && !far) return;
    d.dragging = true;
    executePointerEvent(drag, kBeginDrag, d);
    // When one object takes both press and drag, the press is kept and a release over it can still
    // click.
    if (GameObject* press = s.press.get(); press && press != drag) {
      executePointerEvent(press, kPointerUp, d);
      d.eligibleForClick = false;
      // Cleared so that pointerUp does not send this object a second up event; fill then shows the
      // change to the drag handlers.
      s.press.reset();
      fill(s);
    }
  }
  if (d.dragging && d.delta != Vector2{0}) executePointerEvent(drag, kDrag, d);
}

void EventSystem::pointerUp(const Vector2& screen, int pointerId) {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end() || !it->second.down) return;
  snapshot();
  // The last stretch counts as a move first, so a release far from the press can begin a drag, and
  // cancel the click, before the events below go out.
  pointerMove(screen, pointerId);
  PointerState& s = it->second;
  PointerEventData& d = s.data;
  d.position = screen;
  GameObject* hit = hitObject(screen);
  d.currentHit = hit;
  fill(s);
  if (GameObject* press = s.press.get()) executePointerEvent(press, kPointerUp, d);
  GameObject* click = s.click.get();
  // Compares click handlers rather than the objects hit, so pressing on a button's label and
  // releasing on its icon still clicks the button.
  if (d.eligibleForClick && click && findPointerHandler(hit, kPointerClick) == click)
    executePointerEvent(click, kPointerClick, d);
  if (d.dragging)
    if (GameObject* drag = s.drag.get()) executePointerEvent(drag, kEndDrag, d);
  // Erased last, so pointer() still answers while the up, click and end-drag handlers run.
  pointers_.erase(it);
}

void EventSystem::click(const Vector2& screen, int pointerId) {
  pointerDown(screen, pointerId);
  pointerUp(screen, pointerId);
}

void EventSystem::drag(const Vector2& from, const Vector2& to, int steps, int pointerId) {
  pointerDown(from, pointerId);
  // With 4 steps the moves land at 1/4, 1/2, 3/4 and the end; with 0 steps the release alone
  // covers the distance.
  for (int i = 1; i <= steps; ++i)
    pointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)),
                pointerId);
  pointerUp(to, pointerId);
}

void EventSystem::beginFrame() {
  if (routeInput) routeInputState();
}

void EventSystem::routeInputState() {
  const bool touches = input_.touchCount() > 0;
  // Releases are asked for as well, since a button let go this frame may no longer read as held.
  const bool mouseActive = input_.getMouseButton(0) || input_.getMouseButton(1) ||
                           input_.getMouseButton(2) || input_.getMouseButtonUp(0) ||
                           input_.getMouseButtonUp(1) || input_.getMouseButtonUp(2);
  if (!touches && !mouseActive && pointers_.empty()) return;  // nothing to route this frame
  // One layout serves all of this frame's events, so it is built once however many pointers there
  // are.
  Batch batch(*this);
  if (touches) {
    for (const Touch& t : input_.touches()) {
      switch (t.phase) {
        case TouchPhase::Began:
          pointerDown(t.position, t.fingerId);
          break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
          pointerMove(t.position, t.fingerId);
          break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
          pointerUp(t.position, t.fingerId);
          break;
      }
    }
    // In a frame with touches the mouse is not routed.
    return;
  }
  const Vector2 mouse = input_.mousePosition();
  static const PointerButton buttons[3] = {PointerButton::Left, PointerButton::Right,
                                           PointerButton::Middle};
  for (int b = 0; b < 3; ++b) {
    // Left, right and middle become pointers -1, -2 and -3, so each button keeps its own press and
    // drag.
    const int id = -1 - b;
    if (input_.getMouseButtonDown(b))
      pointerDown(mouse, id, buttons[b]);
    else if (input_.getMouseButton(b))
      pointerMove(mouse, id);
    // Kept apart from the chain above so that a button pressed and released within one frame gets
    // both its down and its up.
    if (input_.getMouseButtonUp(b)) pointerUp(mouse, id);
  }
}

}  // namespace engine
