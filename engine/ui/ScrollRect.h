#pragma once
// A view onto a larger content rectangle, moved by dragging. After a drag the content keeps its
// velocity (inertia), slowing by decelerationRate per second, and an elastic view springs back
// when the content was pulled past its edges. Movement uses unscaled time, so menus scroll
// while the game is paused. The content is moved through its anchoredPosition, which assumes the
// content's parent is not scaled relative to the viewport.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class MovementType { Unrestricted, Elastic, Clamped };
SKYWAY_ENUM(MovementType, Unrestricted, Elastic, Clamped)

class ScrollRect : public Component, public PointerHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // none: the scroll view's own rectangle
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // fraction of the velocity kept after one second
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  UiEvent<Vector2> onValueChanged;  // normalized position

  void describe(Fields& f) override;
  void start() override;
  void lateUpdate() override;

  Vector2 velocity() const { return velocity_; }
  void setVelocity(const Vector2& v) { velocity_ = v; }
  void stopMovement() { velocity_ = Vector2{0}; }
  bool dragging() const { return dragging_; }

  // 0 at the left / bottom end of the content, 1 at the right / top end.
  Vector2 normalizedPosition() const;
  void setNormalizedPosition(const Vector2& p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }

  // How far the content must move (canvas units) to sit inside the view, after moving it by
  // `delta`. Zero when it already does.
  Vector2 calculateOffset(const Vector2& delta) const;
  RectTransform* viewRect() const;

  unsigned pointerEvents() const override { return kBeginDrag | kDrag | kEndDrag; }
  void onBeginDrag(PointerEventData& e) override;
  void onDrag(PointerEventData& e) override;
  void onEndDrag(PointerEventData& e) override;

 private:
  void setContentPosition(Vector2 p);
  void syncScrollbars();
  void onScrollbar(int axis, float value);

  Vector2 velocity_{0};
  bool dragging_ = false;
  Vector2 pointerStart_{0};
  Vector2 contentStart_{0};
  Vector2 previousPosition_{0};
  Vector2 lastNormalized_{-1, -1};
  bool syncing_ = false;
};

}  // namespace engine
