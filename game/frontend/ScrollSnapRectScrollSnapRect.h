/*
 * Declares the state and entry points of a paging scroll view. Scene settings come first, followed
 * by the engine hooks, the drag handlers and the calls that other code uses to change page. The
 * working state is private, and the getters let surrounding screens read it without being able to
 * change it.
 */
#pragma once
// A paging scroll view: the content snaps to whole pages, a quick swipe turns one page, and
// optional indicator icons mark the page shown.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class ScrollSnapRectScrollSnapRect : public engine::Component, public engine::PointerHandler {
 public:
  int startingPage = 0;
  float fastSwipeThresholdTime = 0.3f;  // seconds
  int fastSwipeThresholdDistance = 100;
  float decelerationRate = 10;  // fraction of the gap closed per second
  engine::Ref<engine::GameObject> prevButton;
  engine::Ref<engine::GameObject> nextButton;
  std::string unselectedPage;
  std::string selectedPage;
  engine::Ref<engine::Transform> pageSelectionIcons;
  engine::Vector3 sizer{1, 1, 1};
  float sizerTimer = 15;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;

  // The result is a bit mask, so a further pointer handler needs its own flag joined here as well
  // as its override.
  unsigned pointerEvents() const override {
    return engine::kBeginDrag | engine::kDrag | engine::kEndDrag;
  }
  void onBeginDrag(engine::PointerEventData& e) override;
  void onDrag(engine::PointerEventData& e) override;
  void onEndDrag(engine::PointerEventData& e) override;

  void NextScreen();
  void PreviousScreen();
  void OpenScreen(int IndexOfScreen);
  void OpenScreenName(std::string name);
  void ShowSettingsAds();
  int getCurrentPage() const { return _currentPage; }

  // Working state, readable for the screens around the pager.
  int pageCount() const { return _pageCount; }
  bool horizontal() const { return _horizontal; }
  bool snapping() const { return _lerp; }
  // This hands out a reference to the member itself, not a copy. It lasts only as long as this
  // component, and its elements may move when the list is rebuilt, so copy it to keep the values.
  const std::vector<engine::Vector2>& pagePositions() const { return _pagePositions; }
  int fastSwipeThresholdMaxLimit() const { return _fastSwipeThresholdMaxLimit; }

 private:
  void SetPagePositions();
  void SetPage(int aPageIndex);
  void LerpToPage(int aPageIndex);
  void InitPageSelection();
  void SetPageSelection(int aPageIndex);
  int GetNearestPage() const;
  void easeIndicators(float dt);
  engine::Vector2 contentPosition() const;
  void setContentPosition(const engine::Vector2& p);

  int _fastSwipeThresholdMaxLimit = 0;
  engine::Ref<engine::ScrollRect> _scrollRectComponent;
  engine::Ref<engine::RectTransform> _scrollRectRect;
  engine::Ref<engine::RectTransform> _container;
  bool _horizontal = true;
  // Zero until the pages are counted. With no pages, the 0 in _currentPage is not a valid index
  // into _pagePositions.
  int _pageCount = 0;
  int _currentPage = 0;
  bool _lerp = false;
  engine::Vector2 _lerpTo{0};
  std::vector<engine::Vector2> _pagePositions;
  bool _dragging = false;
  float _timeStamp = 0;
  engine::Vector2 _startPosition{0};
  bool _showPageSelection = false;
  // -1 means that no icon has been selected yet, so test it before using it as an index into
  // _pageSelectionImages.
  int _previousPageSelectionIndex = -1;
  std::vector<engine::Ref<engine::Image>> _pageSelectionImages;
};
