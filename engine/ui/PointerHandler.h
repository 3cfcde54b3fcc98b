#pragma once
// The interface a component implements to receive pointer events from the event system:
// class TouchPad : public engine::Component, public engine::PointerHandler { ... }.
// pointerEvents() says which events it takes; the event system walks up from the object under
// the pointer to the first object with a component that takes the event, and delivers it to
// every component of that object that does. So a button inside a scroll view takes the click
// while the scroll view above it takes the drag.

#include "engine/ui/PointerEventData.h"

namespace engine {

enum PointerEventBits : unsigned {
  kPointerDown = 1u << 0,
  kPointerUp = 1u << 1,
  kPointerClick = 1u << 2,
  kBeginDrag = 1u << 3,
  kDrag = 1u << 4,
  kEndDrag = 1u << 5,
  kAllPointerEvents = 0x3fu,
};

class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual unsigned pointerEvents() const { return kAllPointerEvents; }
  virtual void onPointerDown(PointerEventData&) {}
  virtual void onPointerUp(PointerEventData&) {}
  virtual void onPointerClick(PointerEventData&) {}
  virtual void onBeginDrag(PointerEventData&) {}
  virtual void onDrag(PointerEventData&) {}
  virtual void onEndDrag(PointerEventData&) {}
};

}  // namespace engine
