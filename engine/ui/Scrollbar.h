#pragma once
// A scroll position 0..1 with a handle whose length is `size` of the track. Dragging the handle
// keeps the point where it was grabbed under the pointer; pressing the track beside the handle
// jumps the handle's centre there.

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
SKYWAY_ENUM(ScrollbarDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Scrollbar : public Selectable {
 public:
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
  float size = 0.2f;      // handle length as a fraction of the track
  int numberOfSteps = 0;  // 0 or 1: continuous
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  void describe(Fields& f) override;
  void awake() override { updateVisuals(); }

  float value() const { return value_; }
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  void setSize(float s);

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag; }
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void dragTo(const Vector2& screen);
  RectTransform* track() const;
  bool vertical() const;
  bool reversed() const;

  float value_ = 0;
  float grabOffset_ = 0;  // pointer minus handle centre along the track, at the press
};

}  // namespace engine
