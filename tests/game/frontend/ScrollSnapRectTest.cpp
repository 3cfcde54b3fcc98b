/*
 * Drives the pager component on a scroll view built in code and checks its page layout, swipes,
 * snapping, arrow buttons and indicator icons. build() creates the view, content, pages and
 * buttons and sets the fields; the first engine step after it is when the tests expect the layout
 * to be in place. Tests then turn pages by call, button or simulated drag: the current page
 * changes at once, while the content glides there over later frames, which settle() steps through.
 * Content positions are the negatives of page positions, so moving on a page moves the content
 * left.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/frontend/ScrollSnapRectScrollSnapRect.h"

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

namespace {

constexpr float kFrame = 0.02f;

// A pager as a menu scene holds it: a view with a scroll rect, its content with one child per
// page, and optionally a row of indicator icons and arrow buttons.
class Pager : public ::testing::Test {
 protected:
  // A negative icon count means no indicator row at all, while 0 would make an empty one. The
  // widgets are stored in the fixture's members, which are added to and not cleared, so it is
  // meant to be called once per test.
  ScrollSnapRectScrollSnapRect* build(int pages, Vector2 viewSize, bool horizontal, bool vertical,
                                      int icons = -1, int startingPage = 0) {
    GameObject* view = GameObject::create("view");
    auto* viewRect = view->addComponent<RectTransform>();
    viewRect->sizeDelta = viewSize;
    GameObject* contentObject = GameObject::create("content");
    contentObject->transform().setParent(&view->transform(), false);
    content = contentObject->addComponent<RectTransform>();
    for (int i = 0; i < pages; ++i) {
      GameObject* page = GameObject::create("page" + std::to_string(i));
      page->transform().setParent(&contentObject->transform(), false);
      pageRects.push_back(page->addComponent<RectTransform>());
    }
    if (icons >= 0) {
      GameObject* row = GameObject::create("icons");
      iconRow = &row->transform();
      for (int i = 0; i < icons; ++i) {
        GameObject* icon = GameObject::create("icon" + std::to_string(i));
        icon->transform().setParent(iconRow, false);
        iconImages.push_back(icon->addComponent<engine::Image>());
        // A marker value that lets the tests tell an icon the pager never touched from one it set
        // to "dot" or "dot-lit".
        iconImages.back()->sprite = "as drawn";
      }
    }
    next = GameObject::create("next");
    next->addComponent<engine::Button>();
    prev = GameObject::create("prev");
    prev->addComponent<engine::Button>();

    // Lives until the function returns, so the scroll rect and the pager are enabled only after
    // the fields below are set.
    engine::Engine::LifecycleBatch batch(engine);
    scroll = view->addComponent<engine::ScrollRect>();
    scroll->content = content;
    scroll->horizontal = horizontal;
    scroll->vertical = vertical;
    // With no limits and no inertia, the scroll rect adds no movement of its own, and a drag
    // distance given by a test is the distance the content moves.
    scroll->movementType = engine::MovementType::Unrestricted;
    scroll->inertia = false;
    auto* pager = view->addComponent<ScrollSnapRectScrollSnapRect>();
    pager->startingPage = startingPage;
    pager->nextButton = next;
    pager->prevButton = prev;
    if (iconRow) {
      pager->pageSelectionIcons = iconRow;
      pager->unselectedPage = "dot";
      pager->selectedPage = "dot-lit";
    }
    return pager;
  }
  ScrollSnapRectScrollSnapRect* threePages(int icons = -1) {
    auto* p = build(3, {500, 300}, true, false, icons);
    engine.step(kFrame);
    return p;
  }
  // A drag as the event system delivers it: begin, a first drag event, the content moved by
  // `distance` over `seconds`, then the end.
  void drag(ScrollSnapRectScrollSnapRect& p, float distance, float seconds) {
    engine::PointerEventData e;
    p.onBeginDrag(e);
    p.onDrag(e);
    // Rounded to whole frames and never below one, since the distance is divided by it. For 0.1 s
    // that is 5 frames, so a swipe of 150 moves 30 units per frame.
    const int frames = std::max(1, static_cast<int>(std::lround(seconds / kFrame)));
    for (int i = 0; i < frames; ++i) {
      // Subtracting means a positive distance pulls the content left, toward higher pages.
      content->anchoredPosition.x -= distance / static_cast<float>(frames);
      p.onDrag(e);
      // Engine time advances only here, so the length of the drag is the number of frames times
      // kFrame.
      engine.step(kFrame);
    }
    p.onEndDrag(e);
  }
  // Steps until the glide has ended, for at most 500 frames (10 s); a snap that never ends then
  // shows up in the checks after it instead of hanging the test.
  void settle(ScrollSnapRectScrollSnapRect& p) {
    for (int i = 0; i < 500 && p.snapping(); ++i) engine.step(kFrame);
  }

  engine::Engine engine;
  RectTransform* content = nullptr;
  std::vector<RectTransform*> pageRects;
  engine::Transform* iconRow = nullptr;
  std::vector<engine::Image*> iconImages;
  engine::ScrollRect* scroll = nullptr;
  GameObject *next = nullptr, *prev = nullptr;
};

TEST_F(Pager, HorizontalPagesAreLaidOutEdgeToEdge) {
  auto* p = threePages();
  EXPECT_TRUE(p->horizontal());
  EXPECT_EQ(p->pageCount(), 3);
  // Three pages of 500 make 1500. Page i is centred at 500 * i + 250 - 750, which gives -500, 0
  // and 500.
  EXPECT_EQ(content->sizeDelta, (Vector2{1500, 0}));
  EXPECT_EQ(p->fastSwipeThresholdMaxLimit(), 500);
  EXPECT_EQ(pageRects[0]->anchoredPosition, (Vector2{-500, 0}));
  EXPECT_EQ(pageRects[1]->anchoredPosition, (Vector2{0, 0}));
  EXPECT_EQ(pageRects[2]->anchoredPosition, (Vector2{500, 0}));
  // To bring a page into view the content moves by the opposite of the page's own position, hence
  // the changed signs.
  EXPECT_EQ(p->pagePositions(), (std::vector<Vector2>{{500, 0}, {0, 0}, {-500, 0}}));
  // Laid out centred at 750, the content then moves to the starting page.
  EXPECT_EQ(content->anchoredPosition, (Vector2{500, 0}));
  EXPECT_EQ(p->getCurrentPage(), 0);
}

TEST_F(Pager, StartingPagePastTheEndIsClamped) {
  auto* p = build(3, {500, 300}, true, false, -1, 99);  // a starting page past the end
  engine.step(kFrame);
  EXPECT_EQ(p->getCurrentPage(), 2);  // clamped
  EXPECT_EQ(content->anchoredPosition, (Vector2{-500, 0}));
}

TEST_F(Pager, VerticalPagesRunDownward) {
  // Truncated to 400, the height gives a content of 3 * 400 = 1200. Page 0 is the top one at +400,
  // so its content position is -400.
  auto* p = build(3, {300, 400.7f}, false, true);  // the size is truncated to whole units
  engine.step(kFrame);
  EXPECT_FALSE(p->horizontal());
  EXPECT_EQ(content->sizeDelta, (Vector2{0, 1200}));
  EXPECT_EQ(pageRects[0]->anchoredPosition, (Vector2{0, 400}));
  EXPECT_EQ(pageRects[2]->anchoredPosition, (Vector2{0, -400}));
  EXPECT_EQ(p->pagePositions(), (std::vector<Vector2>{{0, -400}, {0, 0}, {0, 400}}));
}

TEST_F(Pager, AmbiguousDirectionWarnsAndPagesHorizontally) {
  engine::LogCapture log;
  auto* p = build(2, {400, 300}, true, true);
  engine.step(kFrame);
  EXPECT_TRUE(p->horizontal());
  EXPECT_TRUE(log.containsExactly(
      "Confusing setting of horizontal/vertical direction. Default set to horizontal."));
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
}

// One drag and the page it should end on. A negative distance pulls the content right, toward
// lower pages.
struct SwipeCase {
  int fromPage;
  float distance;  // content moved left by this much
  float seconds;
  int page;
};

class PagerSwipe : public Pager, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PagerSwipe, EndsOnTheRightPage) {
  const SwipeCase c = GetParam();
  auto* p = threePages();
  p->OpenScreen(c.fromPage);
  // The drag must start from the exact position of the page, or the distances in the table would
  // not lead to the expected pages.
  settle(*p);
  drag(*p, c.distance, c.seconds);
  // Checked before settling: the page is already chosen when the drag ends, and the frames after
  // it only move the content there.
  EXPECT_EQ(p->getCurrentPage(), c.page);
  settle(*p);
  EXPECT_FALSE(p->snapping());
  EXPECT_EQ(content->anchoredPosition, p->pagePositions()[static_cast<size_t>(c.page)]);
}

// Slow and overlong drags go to the nearest page. From page 0 the content starts at 500: a drag of
// 300 ends at 200, nearer to 0 (page 1), and 900 ends at -400, nearest to -500 (page 2). The
// halfway cases need an exact tie: 250 over 25 frames is 10 per frame, ending at 250, equally far
// from 500 and 0.
INSTANTIATE_TEST_SUITE_P(
    Drags, PagerSwipe,
    ::testing::Values(SwipeCase{0, 150, 0.1f, 1},     // quick swipe left: one page on
                      SwipeCase{1, -150, 0.1f, 0},    // quick swipe right: one page back
                      SwipeCase{2, 150, 0.1f, 2},     // no page past the last
                      SwipeCase{0, 900, 0.1f, 2},     // longer than a page: the nearest page
                      SwipeCase{0, 80, 0.1f, 0},      // too short to count as a swipe
                      SwipeCase{0, 150, 0.6f, 0},     // slow: the nearest page
                      SwipeCase{0, 300, 0.6f, 1},     // slow, past half a page
                      SwipeCase{0, 250, 0.5f, 0},     // halfway: the lower page wins the tie
                      SwipeCase{1, 250, 0.5f, 1},     // halfway on from the middle page
                      SwipeCase{0, 1200, 1.0f, 2}));  // slow and far

TEST_F(Pager, SnappingEndsWithinHalfAUnitAndThenSitsExactly) {
  auto* p = threePages();
  scroll->inertia = true;  // a fling still running when the snap starts
  scroll->setVelocity({300, 0});
  p->NextScreen();
  const Vector2 target = p->pagePositions()[1];
  int frames = 0;
  while (p->snapping() && frames < 500) {
    // Kept because the content already sits on the target once snapping has ended, so the last
    // approach can only be worked out from the position before the step.
    const Vector2 before = content->anchoredPosition;
    engine.step(kFrame);
    ++frames;
    if (p->snapping()) {
      const Vector2 d = content->anchoredPosition - target;
      // Compares squared lengths: 0.25 is half a unit squared.
      EXPECT_GE(glm::dot(d, d), 0.25f) << "still snapping although close enough";
    } else {
      // Each frame covers 10 * 0.02 = 0.2 of what is left, so 0.8 remains. From 500 units away the
      // rest drops below 0.5 after 31 such steps, well between the bounds of 5 and 500 frames.
      const Vector2 d = before + (target - before) * (10 * kFrame) - target;
      EXPECT_LT(glm::dot(d, d), 0.25f);  // the last step got within half a unit
    }
  }
  EXPECT_GT(frames, 5);
  EXPECT_FALSE(p->snapping());
  EXPECT_EQ(content->anchoredPosition, target);
  EXPECT_EQ(scroll->velocity(), (Vector2{0, 0}));
}

TEST_F(Pager, ArrowButtonsAndOperationsTurnPages) {
  auto* p = threePages();
  next->getComponent<engine::Button>()->press();
  EXPECT_EQ(p->getCurrentPage(), 1);
  next->getComponent<engine::Button>()->press();
  // Already on page 2, the last one, so this press changes nothing. The second PreviousScreen
  // below does the same at page 0.
  next->getComponent<engine::Button>()->press();
  EXPECT_EQ(p->getCurrentPage(), 2);
  prev->getComponent<engine::Button>()->press();
  EXPECT_EQ(p->getCurrentPage(), 1);
  p->callMethod("PreviousScreen");
  p->callMethod("PreviousScreen");
  EXPECT_EQ(p->getCurrentPage(), 0);
  p->callMethod("OpenScreen", 2);
  EXPECT_EQ(p->getCurrentPage(), 2);
}

TEST_F(Pager, IndicatorsMarkTheNearestPage) {
  auto* p = threePages(3);
  // The first marking only remembers the page: the icons stay as drawn.
  for (auto* icon : iconImages) EXPECT_EQ(icon->sprite, "as drawn");
  p->NextScreen();
  settle(*p);
  EXPECT_EQ(iconImages[0]->sprite, "dot");
  EXPECT_EQ(iconImages[1]->sprite, "dot-lit");
  // The move from page 0 to page 1 repaints just the icon being left and the one being reached;
  // the third has not been involved yet.
  EXPECT_EQ(iconImages[2]->sprite, "as drawn");
  EXPECT_NEAR(iconImages[1]->transform().localScale().x, 1.0f, 1e-4f);  // sizer is (1, 1, 1)

  // The argument is the name of an icon object, not of a page object.
  p->OpenScreenName("icon2");
  settle(*p);
  EXPECT_EQ(p->getCurrentPage(), 2);
  EXPECT_EQ(iconImages[1]->sprite, "dot");
  EXPECT_EQ(iconImages[2]->sprite, "dot-lit");
}

TEST_F(Pager, CurrentIndicatorGrowsTowardTheSizer) {
  auto* p = build(3, {500, 300}, true, false, 3);
  p->sizer = {2, 2, 1};
  engine.step(kFrame);
  p->NextScreen();
  settle(*p);
  // The scale eases toward 2 while the pager snaps, so the test asks only for most of the growth
  // and not for the final value.
  EXPECT_GT(iconImages[1]->transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(iconImages[0]->transform().localScale().x, 1.0f);
}

TEST_F(Pager, MismatchedIconsAreNotUsed) {
  engine::LogCapture log;
  // Two icons for three pages. The pager warns and leaves the icons alone, while page turning goes
  // on working.
  auto* p = build(3, {500, 300}, true, false, 2);
  engine.step(kFrame);
  EXPECT_TRUE(log.containsExactly(
      "Different count of pages and selection icons - will not show page selection"));
  p->NextScreen();
  settle(*p);
  for (auto* icon : iconImages) EXPECT_EQ(icon->sprite, "as drawn");
}

TEST_F(Pager, IconWithoutImageIsReported) {
  engine::LogCapture log;
  build(2, {500, 300}, true, false, 1);
  // Added before the first step, so the pager finds two icons for two pages. The counts match, and
  // what it reports is the missing image at position 1, counted from 0.
  GameObject* bare = GameObject::create("bare");
  bare->transform().setParent(iconRow, false);
  engine.step(kFrame);
  EXPECT_TRUE(log.containsExactly("Page selection icon at position 1 is missing Image component"));
}

}  // namespace
