#pragma once
// A value between minValue and maxValue set by pressing or dragging along the slider. The
// track is the handle's parent rectangle (else the fill's parent, else the slider's own); the
// value jumps to the pointer, without a drag threshold.

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
SKYWAY_ENUM(SliderDirection, LeftToRight, RightToLeft, BottomToTop, TopToBottom)

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  UiEvent<float> onValueChanged;

  void describe(Fields& f) override;
  void awake() override { updateVisuals(); }

  float value() const { return value_; }
  void setValue(float v) { set(v, true); }
  void setValueWithoutNotify(float v) { set(v, false); }
  float normalizedValue() const;
  void setNormalizedValue(float n);

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag; }
  void onPointerDown(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;

 private:
  void set(float v, bool notify);
  void updateVisuals();
  void dragTo(const Vector2& screen);
  RectTransform* track() const;

  float value_ = 0;
};

}  // namespace engine
