#pragma once
// A scroll bar that pages itself: four steps forward, four back, one step every slideDelay
// seconds, easing the bar toward the wanted value each frame.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Scrollbar.h"

class AutoScrolling : public engine::Component {
 public:
  int index = 1;
  float k = 0;                 // wanted scroll value 0..1
  bool ButtonClicked = false;  // easing toward k
  float n = 0;
  float ScrollSteps = 0;  // step per page
  engine::Ref<engine::Scrollbar> ScrollBar;
  int count = 0;  // pages; at least 2, since a step is 1 / (count - 1)
  bool IsAutoScroll = false;
  float scrollsteps = 0;
  float slideDelay = 0;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void update() override;

  void AutoNext();
  void AutoBack();
  void NextButton();
  void PreviousButton();
  void ContentDrag();
};
