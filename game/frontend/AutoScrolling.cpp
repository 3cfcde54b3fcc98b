/*
 * Pages a scroll bar forward and back on timers. AutoNext and AutoBack re-arm themselves and hand
 * over to each other at the ends, moving the target k through NextButton and PreviousButton.
 * update eases the bar toward k until ContentDrag stops it and takes the bar's own value as the
 * new target.
 */
#include "game/frontend/AutoScrolling.h"

#include "engine/core/Math.h"

SKYWAY_REGISTER(AutoScrolling)
    .method("AutoNext", &AutoScrolling::AutoNext)
    .method("AutoBack", &AutoScrolling::AutoBack)
    .method("NextButton", &AutoScrolling::NextButton)
    .method("PreviousButton", &AutoScrolling::PreviousButton)
    .method("ContentDrag", &AutoScrolling::ContentDrag);

void AutoScrolling::describe(engine::Fields& f) {
  f("index", index)("k", k)("ButtonClicked", ButtonClicked)("n", n)("ScrollSteps", ScrollSteps)(
      "ScrollBar", ScrollBar)("count", count)("IsAutoScroll", IsAutoScroll)(
      "scrollsteps", scrollsteps)("slideDelay", slideDelay);
}

void AutoScrolling::onEnable() {
  n = static_cast<float>(count - 1);
  // Five pages with scrollsteps 0 give 1 / 4 = 0.25; scrollsteps is added on top.
  ScrollSteps = scrollsteps + 1.0f / static_cast<float>(count - 1);
  if (IsAutoScroll) invoke("AutoNext", slideDelay);
}

void AutoScrolling::AutoNext() {
  // From index 1 it steps at 1, 2, 3 and 4; at 5 it only turns round, which costs one extra delay.
  if (index > 4) {
    cancelInvoke("AutoNext");
    invoke("AutoBack", slideDelay);
    return;
  }
  NextButton();
  invoke("AutoNext", slideDelay);
  index += 1;
}

void AutoScrolling::AutoBack() {
  if (index < 2) {
    cancelInvoke("AutoBack");
    invoke("AutoNext", slideDelay);
    return;
  }
  PreviousButton();
  invoke("AutoBack", slideDelay);
  index -= 1;
}

void AutoScrolling::NextButton() {
  k = engine::math::clamp(k + ScrollSteps, 0.0f, 1.0f);
  ButtonClicked = true;
}

void AutoScrolling::PreviousButton() {
  k = engine::math::clamp(k - ScrollSteps, 0.0f, 1.0f);
  ButtonClicked = true;
}

void AutoScrolling::update() {
  if (!ButtonClicked || !ScrollBar) return;
  const float value = ScrollBar->value();
  // Covers a tenth of the remaining gap per frame: toward 0.25 from 0 it goes 0.025, then 0.0475.
  ScrollBar->setValue(value + 0.1f * (k - value));
}

void AutoScrolling::ContentDrag() {
  ButtonClicked = false;
  if (ScrollBar) k = engine::math::clamp(ScrollBar->value(), 0.0f, 1.0f);
}
