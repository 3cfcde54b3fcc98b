#pragma once
// Routes pointers to canvas widgets. Each frame, in the input phase, it takes the touches (or,
// without touches, the mouse buttons) from the input system and sends pointer down, up, click
// and drag events to the handlers under them. Tests and bots may route pointers directly.
//
// Rules: the top-most raycast target under the pointer is hit (see UiLayout for the order). The
// event goes to the nearest object from there up the hierarchy that has a component taking that
// event, and to every such component on it. A click needs the release over the object that took
// the press. A drag starts once the pointer has moved dragThreshold pixels from the press (at
// once when the press handler cleared useDragThreshold); when the drag goes to another object
// than the press, the press is released without a click.
//
// Hit testing uses a snapshot of the layout: taken at the start of each frame's routing, and for
// each direct call made outside a Batch.

#include <map>

#include "engine/core/Ref.h"
#include "engine/core/Service.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UiLayout.h"

namespace engine {

class GameObject;
class InputSystem;

class EventSystem : public Service {
 public:
  explicit EventSystem(Engine& engine);

  void beginFrame();

  float dragThreshold = 10;  // pixels
  bool routeInput = true;    // false: only direct calls route

  // ---- Direct routing.
  void pointerDown(const Vector2& screen, int pointerId = -1,
                   PointerButton button = PointerButton::Left);
  void pointerMove(const Vector2& screen, int pointerId = -1);
  void pointerUp(const Vector2& screen, int pointerId = -1);
  // Down, then up at the same place.
  void click(const Vector2& screen, int pointerId = -1);
  // Down at `from`, `steps` moves to `to`, up there.
  void drag(const Vector2& from, const Vector2& to, int steps = 4, int pointerId = -1);

  // Holds one layout snapshot for many direct calls (nothing may move in between).
  class Batch {
   public:
    explicit Batch(EventSystem& s) : s_(s) {
      if (s_.batchDepth_++ == 0) s_.refresh();
    }
    ~Batch() { --s_.batchDepth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    EventSystem& s_;
  };

  // The top-most raycast target under `screen`, or null.
  GameObject* raycast(const Vector2& screen);
  bool isPointerOverGameObject(int pointerId = -1) const;
  // The state of a pointer that is down, or null.
  const PointerEventData* pointer(int pointerId) const;

  void refresh();
  const UiLayout& layout() const { return layout_; }

 private:
  struct PointerState {
    PointerEventData data;
    Ref<GameObject> rawPress, press, click, drag;
    bool down = false;
    bool over = false;
  };
  GameObject* hitObject(const Vector2& screen);
  void snapshot();
  void fill(PointerState& s);
  void routeInputState();

  InputSystem& input_;
  UiLayout layout_;
  std::map<int, PointerState> pointers_;
  int batchDepth_ = 0;
  Vector2 lastMouse_{0};
};

// The nearest object from `start` up the hierarchy with an active component taking `event`
// (a PointerEventBits value); null when none.
GameObject* findPointerHandler(GameObject* start, unsigned event);
// Calls `event` on every active component of `target` that takes it; false when none did.
bool executePointerEvent(GameObject* target, unsigned event, PointerEventData& data);

}  // namespace engine
