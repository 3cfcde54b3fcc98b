/*
 * Makes a scroll view come to rest on whole pages. start() lays the container's children out in a
 * row or column and stores, for each page, the container position that centres it. Swipes, buttons
 * and direct requests all end in LerpToPage, which picks a target that update() then eases toward.
 * _currentPage names the page being headed for, not the one in view; GetNearestPage works that out
 * from the container's position. Optional indicator icons follow both: their sprites the nearest
 * page, their sizes the current one.
 */
#include "game/frontend/ScrollSnapRectScrollSnapRect.h"

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/ads/AdsManager.h"

using engine::Vector2;

SKYWAY_REGISTER(ScrollSnapRectScrollSnapRect)
    .method("NextScreen", &ScrollSnapRectScrollSnapRect::NextScreen)
    .method("PreviousScreen", &ScrollSnapRectScrollSnapRect::PreviousScreen)
    .method("OpenScreen", &ScrollSnapRectScrollSnapRect::OpenScreen)
    .method("OpenScreenName", &ScrollSnapRectScrollSnapRect::OpenScreenName)
    .method("ShowSettingsAds", &ScrollSnapRectScrollSnapRect::ShowSettingsAds);

void ScrollSnapRectScrollSnapRect::describe(engine::Fields& f) {
  f("startingPage", startingPage)("fastSwipeThresholdTime", fastSwipeThresholdTime)(
      "fastSwipeThresholdDistance", fastSwipeThresholdDistance)(
      "decelerationRate", decelerationRate)("prevButton", prevButton)("nextButton", nextButton)(
      "unselectedPage", unselectedPage)("selectedPage", selectedPage)(
      "pageSelectionIcons", pageSelectionIcons)("sizer", sizer)("sizerTimer", sizerTimer);
}

Vector2 ScrollSnapRectScrollSnapRect::contentPosition() const {
  return _container ? _container->anchoredPosition : Vector2{0};
}

void ScrollSnapRectScrollSnapRect::setContentPosition(const Vector2& p) {
  if (_container) _container->anchoredPosition = p;
}

void ScrollSnapRectScrollSnapRect::start() {
  _scrollRectComponent = getComponent<engine::ScrollRect>();
  _scrollRectRect = getComponent<engine::RectTransform>();
  if (_scrollRectComponent) _container = _scrollRectComponent->content;
  // Every direct child of the content counts as a page, and the count is taken once, so children
  // added later are not paged.
  _pageCount = _container ? static_cast<int>(_container->transform().childCount()) : 0;

  const bool h = _scrollRectComponent && _scrollRectComponent->horizontal;
  const bool v = _scrollRectComponent && _scrollRectComponent->vertical;
  // The view must scroll in exactly one direction; both or neither gives the warning and the
  // horizontal layout.
  if (h && !v) {
    _horizontal = true;
  } else if (!h && v) {
    _horizontal = false;
  } else {
    engine::Log::warning(
        "Confusing setting of horizontal/vertical direction. Default set to horizontal.");
    _horizontal = true;
  }
  _lerp = false;

  // The order matters: SetPage reads the positions stored by SetPagePositions, and
  // InitPageSelection gathers the icons before the first selection is recorded.
  SetPagePositions();
  SetPage(startingPage);
  InitPageSelection();
  SetPageSelection(startingPage);

  // The listeners hold a Ref, so a click after this component is gone does nothing. Clearing first
  // keeps a press from moving more than one page.
  engine::Ref<ScrollSnapRectScrollSnapRect> self(this);
  if (nextButton)
    if (auto* b = nextButton->getComponent<engine::Button>()) {
      b->onClick.removeAllListeners();
      b->onClick.addListener([self] {
        if (self) self->NextScreen();
      });
    }
  if (prevButton)
    if (auto* b = prevButton->getComponent<engine::Button>()) {
      b->onClick.removeAllListeners();
      b->onClick.addListener([self] {
        if (self) self->PreviousScreen();
      });
    }
}

// Integer arithmetic on purpose: pages sit on whole units, so snapped positions compare exactly.
void ScrollSnapRectScrollSnapRect::SetPagePositions() {
  _pagePositions.clear();
  if (!_container || !_scrollRectRect) return;
  const engine::Rect view = _scrollRectRect->rect();
  const int size = static_cast<int>(_horizontal ? view.width : view.height);
  const int n = _pageCount;
  // A drag as long as a whole page or longer is not treated as a fast swipe.
  _fastSwipeThresholdMaxLimit = size;
  const int containerSize = size * n;
  const int containerHalf = containerSize / 2;
  const int pageHalf = size / 2;
  if (_horizontal) {
    _container->sizeDelta = Vector2{static_cast<float>(containerSize), 0};
    _container->anchoredPosition = Vector2{static_cast<float>(containerHalf), 0};
  } else {
    _container->sizeDelta = Vector2{0, static_cast<float>(containerSize)};
    _container->anchoredPosition = Vector2{0, static_cast<float>(containerHalf)};
  }
  engine::Transform& content = _container->transform();
  // With three pages of 800, containerHalf is 1200 and pageHalf is 400, so horizontal pages sit at
  // -800, 0 and 800. Vertical pages run the other way, 800, 0 and -800, which puts the first page
  // on top.
  for (int i = 0; i < n; ++i) {
    Vector2 placed{0};
    if (_horizontal)
      placed.x = static_cast<float>(pageHalf - containerHalf + i * size);
    else
      placed.y = static_cast<float>(containerHalf - pageHalf - i * size);
    if (auto* page = content.getChild(static_cast<size_t>(i)).getComponent<engine::RectTransform>())
      page->anchoredPosition = placed;
    // The container must move opposite to a page's offset to centre it, so the page at -800 is
    // shown with the container at 800.
    _pagePositions.push_back(-placed);
  }
}

// Jumps without easing. Out-of-range indices are clamped, and with no pages it returns early
// because there is no position to look up.
void ScrollSnapRectScrollSnapRect::SetPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  aPageIndex = engine::math::clamp(aPageIndex, 0, _pageCount - 1);
  setContentPosition(_pagePositions[static_cast<size_t>(aPageIndex)]);
  _currentPage = aPageIndex;
}

void ScrollSnapRectScrollSnapRect::LerpToPage(int aPageIndex) {
  if (_pageCount <= 0) return;
  aPageIndex = engine::math::clamp(aPageIndex, 0, _pageCount - 1);
  _lerpTo = _pagePositions[static_cast<size_t>(aPageIndex)];
  // The current page changes at once, before the movement ends, so a second quick press of next
  // counts from the new target and moves two pages in all.
  _currentPage = aPageIndex;
  _lerp = true;
}

void ScrollSnapRectScrollSnapRect::InitPageSelection() {
  // Both sprites are needed to mark a page, so without either one the indicators stay off.
  _showPageSelection = !unselectedPage.empty() && !selectedPage.empty();
  if (!_showPageSelection) return;
  _pageSelectionImages.clear();
  // Icons are matched to pages by index, so their counts must be equal.
  if (pageSelectionIcons && static_cast<int>(pageSelectionIcons->childCount()) == _pageCount) {
    _previousPageSelectionIndex = -1;
    for (int i = 0; i < _pageCount; ++i) {
      auto* image =
          pageSelectionIcons->getChild(static_cast<size_t>(i)).getComponent<engine::Image>();
      if (!image)
        engine::Log::info("Page selection icon at position " + std::to_string(i) +
                          " is missing Image component");
      // A missing image is stored as an empty entry, which keeps the later icons lined up with
      // their pages.
      _pageSelectionImages.emplace_back(image);
    }
  } else {
    _showPageSelection = false;
    engine::Log::info(
        "Different count of pages and selection icons - will not show page selection");
  }
}

// Swaps the sprites of only the old and new icons, and returns at once when the page is unchanged,
// so it is cheap to call every frame.
void ScrollSnapRectScrollSnapRect::SetPageSelection(int aPageIndex) {
  if (_previousPageSelectionIndex == aPageIndex) return;
  // The very first call only remembers the page: the scene shows its starting icons as made.
  if (_previousPageSelectionIndex >= 0) {
    // Gives null for an index without an icon, so the selection can be remembered even when no
    // icons were gathered.
    auto icon = [this](int i) -> engine::Image* {
      if (i < 0 || i >= static_cast<int>(_pageSelectionImages.size())) return nullptr;
      return _pageSelectionImages[static_cast<size_t>(i)].get();
    };
    if (auto* previous = icon(_previousPageSelectionIndex)) previous->sprite = unselectedPage;
    if (auto* current = icon(aPageIndex)) current->sprite = selectedPage;
  }
  _previousPageSelectionIndex = aPageIndex;
}

// Compares squared distances, which order the same way as real ones and need no square root. With
// no stored positions it returns the current page.
int ScrollSnapRectScrollSnapRect::GetNearestPage() const {
  const Vector2 position = contentPosition();
  float nearestDistance = 0;
  int nearestPage = _currentPage;
  for (size_t i = 0; i < _pagePositions.size(); ++i) {
    const Vector2 d = _pagePositions[i] - position;
    const float distance = glm::dot(d, d);
    if (i == 0 || distance < nearestDistance) {
      nearestDistance = distance;
      nearestPage = static_cast<int>(i);
    }
  }
  return nearestPage;
}

// Each call covers a share sizerTimer * dt of the remaining way, growing the current page's icon
// toward sizer and returning the others to normal size. During a drag the current page is still
// the one from before it.
void ScrollSnapRectScrollSnapRect::easeIndicators(float dt) {
  for (size_t i = 0; i < _pageSelectionImages.size(); ++i) {
    engine::Image* image = _pageSelectionImages[i].get();
    if (!image) continue;
    engine::Transform& t = image->transform();
    const engine::Vector3 target =
        static_cast<int>(i) == _currentPage ? sizer : engine::Vector3{1, 1, 1};
    t.setLocalScale(engine::math::lerp(t.localScale(), target, sizerTimer * dt));
  }
}

void ScrollSnapRectScrollSnapRect::update() {
  if (!_lerp) return;
  const float dt = engine::Time::deltaTime();
  // The step is a share of the remaining gap: a rate of 10 and a frame of 0.02 s cover 20 percent.
  // The cap at 1 keeps a long frame from overshooting the target.
  const float t = std::min(decelerationRate * dt, 1.0f);
  const Vector2 position = contentPosition();
  Vector2 next = position + (_lerpTo - position) * t;
  const Vector2 gap = next - _lerpTo;
  // Easing by shares never quite arrives, so within half a unit (0.25 is 0.5 squared) the position
  // is set exactly and the easing ends. The scroll view's own movement is stopped too, so it does
  // not carry the page off again.
  if (glm::dot(gap, gap) < 0.25f) {
    next = _lerpTo;
    _lerp = false;
    if (_scrollRectComponent) _scrollRectComponent->stopMovement();
  }
  setContentPosition(next);
  if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
    easeIndicators(dt);
  }
}

void ScrollSnapRectScrollSnapRect::onBeginDrag(engine::PointerEventData&) {
  // A new drag takes over from any easing in progress, which would otherwise pull against the
  // finger.
  _lerp = false;
  _dragging = false;
}

void ScrollSnapRectScrollSnapRect::onDrag(engine::PointerEventData&) {
  // The first drag event only records the start time and position; later ones update the
  // indicators. Unscaled time keeps swipe timing independent of the game's time scale.
  if (!_dragging) {
    _dragging = true;
    _timeStamp = engine::Time::unscaledTime();
    _startPosition = contentPosition();
  } else if (_showPageSelection) {
    SetPageSelection(GetNearestPage());
    easeIndicators(engine::Time::deltaTime());
  }
}

void ScrollSnapRectScrollSnapRect::onEndDrag(engine::PointerEventData&) {
  const Vector2 position = contentPosition();
  // The sign is chosen so that positive means the next page in both layouts: content moved left
  // when horizontal, or up when vertical.
  const float difference =
      _horizontal ? _startPosition.x - position.x : position.y - _startPosition.y;
  const float magnitude = std::fabs(difference);
  int target = GetNearestPage();
  // A quick drag longer than the threshold but shorter than a page turns one page, even if the old
  // page is still nearest. Any other drag settles on the nearest page. A step past either end is
  // clamped by LerpToPage, so swiping back from page 0 returns to it.
  if (engine::Time::unscaledTime() - _timeStamp < fastSwipeThresholdTime &&
      magnitude > static_cast<float>(fastSwipeThresholdDistance) &&
      magnitude < static_cast<float>(_fastSwipeThresholdMaxLimit)) {
    target = difference > 0 ? _currentPage + 1 : _currentPage - 1;
  }
  LerpToPage(target);
  _dragging = false;
}

void ScrollSnapRectScrollSnapRect::NextScreen() {
  LerpToPage(_currentPage + 1);
}
void ScrollSnapRectScrollSnapRect::PreviousScreen() {
  LerpToPage(_currentPage - 1);
}
void ScrollSnapRectScrollSnapRect::OpenScreen(int IndexOfScreen) {
  LerpToPage(IndexOfScreen);
}

// Looks the name up among the indicator icons, not the pages, and uses the icon's index as the
// page index. The loop does not stop at a match, so the last of several equal names wins; an
// unknown name changes nothing.
void ScrollSnapRectScrollSnapRect::OpenScreenName(std::string name) {
  if (!pageSelectionIcons) return;
  const size_t count = pageSelectionIcons->childCount();
  for (size_t i = 0; i < count; ++i)
    if (pageSelectionIcons->getChild(i).gameObject().name() == name)
      LerpToPage(static_cast<int>(i));
}

void ScrollSnapRectScrollSnapRect::ShowSettingsAds() {
  // Without an ads manager for this engine the request is dropped.
  if (AdsManager* ads = AdsManager::Instance.get(gameObject().engine()))
    ads->ShowInterstitial(false);
}
