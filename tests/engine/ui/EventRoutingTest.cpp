/*
 * Checks which widget receives a pointer event and in what order a click calls what is wired to
 * it. The fixture's button() puts a Button on a box with an Image and appends its name to
 * `clicks`, so a test can send events at screen points and compare that list. Events go straight
 * to EventSystem or, in the input test, from InputSystem during engine.step(). Canvas units equal
 * pixels here, with (640, 360) in the middle.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiScene.h"

using engine::Button;
using engine::Vector2;
using skyway_test::makeBox;
using skyway_test::makeCanvas;

namespace {

// Records the operations scene wiring calls on it.
class ClickProbe : public engine::Component {
 public:
  void OnButton(int v) { calls.push_back("OnButton " + std::to_string(v)); }
  void Pressed() { calls.push_back("Pressed"); }
  std::vector<std::string> calls;
};
// A PersistentCall holds its method as a string, so `methodName` must match a name given here; a
// rename in only one place leaves the call unresolved.
SKYWAY_REGISTER(ClickProbe)
    .method("OnButton", &ClickProbe::OnButton)
    .method("Pressed", &ClickProbe::Pressed);

class Routing : public ::testing::Test {
 protected:
  // A button added later to the same parent lies above the earlier ones. `name` is captured by
  // value because the listener outlives this call.
  Button* button(const std::string& name, engine::Component& parent, Vector2 pos, Vector2 size) {
    auto* rt = makeBox(name, parent, pos, size);
    auto* b = rt->gameObject().addComponent<Button>();
    b->onClick.addListener([this, name] { clicks.push_back(name); });
    return b;
  }
  engine::Engine engine;
  engine::EventSystem& events = engine.service<engine::EventSystem>();
  std::vector<std::string> clicks;
  const Vector2 centre{640, 360};
};

TEST_F(Routing, TopMostSiblingTakesTheClick) {
  auto* canvas = makeCanvas();
  button("below", *canvas, {0, 0}, {200, 200});
  button("above", *canvas, {50, 0}, {200, 200});
  events.click(centre);
  // At x = 550: "below" spans 540 to 740, "above" 590 to 790.
  events.click(centre + Vector2{-90, 0});  // only the lower one reaches here
  EXPECT_EQ(clicks, (std::vector<std::string>{"above", "below"}));
}

TEST_F(Routing, PassThroughRulesLetTheLowerWidgetTakeIt) {
  auto* canvas = makeCanvas();
  button("below", *canvas, {0, 0}, {200, 200});
  Button* above = button("above", *canvas, {0, 0}, {200, 200});
  auto* group = above->gameObject().addComponent<engine::CanvasGroup>();

  // Two separate ways to let the pointer through: the group's flag, then the image's own. The
  // group's flag is restored in between so that the second click depends on the image alone.
  group->blocksRaycasts = false;
  events.click(centre);
  group->blocksRaycasts = true;
  above->getComponent<engine::Image>()->raycastTarget = false;
  events.click(centre);
  EXPECT_EQ(clicks, (std::vector<std::string>{"below", "below"}));

  // Not interactable: still catches the pointer, so nothing clicks.
  above->getComponent<engine::Image>()->raycastTarget = true;
  above->interactable = false;
  events.click(centre);
  group->interactable = false;
  above->interactable = true;
  events.click(centre);
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_EQ(events.raycast(centre), &above->gameObject());
}

TEST_F(Routing, HigherSortingOrderCanvasIsOnTop) {
  // "front" is built first, so a pass cannot come from being built last; the sorting order of 5
  // against 0 has to decide.
  auto* front = makeCanvas("front", 5);
  auto* back = makeCanvas("back", 0);
  button("front", *front, {0, 0}, {100, 100});
  button("back", *back, {0, 0}, {100, 100});
  events.click(centre);
  EXPECT_EQ(clicks, std::vector<std::string>{"front"});
}

TEST_F(Routing, InactiveOrDisabledWidgetsAreNotHit) {
  auto* canvas = makeCanvas();
  button("below", *canvas, {0, 0}, {200, 200});
  Button* above = button("above", *canvas, {0, 0}, {200, 200});
  above->gameObject().setActive(false);
  events.click(centre);
  // Active again before the image is disabled, so the second click tests the disabled image alone.
  above->gameObject().setActive(true);
  above->getComponent<engine::Image>()->setEnabled(false);
  events.click(centre);
  EXPECT_EQ(clicks, (std::vector<std::string>{"below", "below"}));
}

TEST_F(Routing, ClickNeedsReleaseOverThePressedWidget) {
  auto* canvas = makeCanvas();
  Button* a = button("a", *canvas, {-200, 0}, {100, 100});
  button("b", *canvas, {200, 0}, {100, 100});
  std::vector<std::string> edges;
  a->onDown.addListener([&] { edges.push_back("down"); });
  a->onUp.addListener([&] { edges.push_back("up"); });
  events.pointerDown(centre + Vector2{-200, 0});
  EXPECT_TRUE(a->isPressed());
  // Pressed at x = 440 on "a", released at x = 840 on "b": neither gets a click, but "a" still
  // gets its up event and leaves the pressed state.
  events.pointerUp(centre + Vector2{200, 0});
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(edges, (std::vector<std::string>{"down", "up"}));
  EXPECT_FALSE(a->isPressed());
}

TEST_F(Routing, PersistentCallsRunBeforeListenersAndSurviveRemoveAll) {
  auto* canvas = makeCanvas();
  Button* b = button("b", *canvas, {0, 0}, {100, 100});
  auto* probe = engine::GameObject::create("probe")->addComponent<ClickProbe>();
  engine::PersistentCall call;
  call.target.reset(probe);
  call.methodName = "OnButton";
  call.argument = engine::PersistentArgument::Int;
  call.intArgument = 7;
  b->onClick.persistentCalls.push_back(call);
  b->onClick.addListener([&] { probe->calls.push_back("listener"); });
  events.click(centre);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"OnButton 7", "listener"}));
  // Clears the lambda that uses `probe` along with the name recorder and leaves only the
  // persistent call. The next click therefore brings the total to three entries, and no listener
  // touches `probe` once it is destroyed below.
  b->onClick.removeAllListeners();
  events.click(centre);
  EXPECT_EQ(probe->calls.back(), "OnButton 7");
  EXPECT_EQ(probe->calls.size(), 3u);

  engine::Object::destroyImmediate(&probe->gameObject());
  events.click(centre);  // a destroyed target is skipped
}

TEST_F(Routing, InputTouchesAndMouseAreRoutedEachFrame) {
  auto* canvas = makeCanvas();
  button("b", *canvas, {0, 0}, {100, 100});
  auto& in = engine.service<engine::InputSystem>();
  in.touchBegin(0, centre);
  engine.step(0.02f);
  EXPECT_TRUE(clicks.empty());
  in.touchEnd(0);
  engine.step(0.02f);
  EXPECT_EQ(clicks.size(), 1u);
  in.setMousePosition(centre);
  in.setMouseButton(0, true);
  in.setMouseButton(0, false);  // a click between two frames
  engine.step(0.02f);
  EXPECT_EQ(clicks.size(), 2u);
}

// A drag on a button inside a scroll view goes to the scroll view; the button gets no click.
TEST_F(Routing, DragGoesToTheParentHandlerAndCancelsTheClick) {
  auto* canvas = makeCanvas();
  auto* view = makeBox("view", *canvas, {0, 0}, {300, 300});
  auto* scroll = view->gameObject().addComponent<engine::ScrollRect>();
  auto* contentRt = skyway_test::makeElement("content", *view, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0},
                                             {0, 1000}, false);
  scroll->content.reset(contentRt);
  scroll->horizontal = false;
  Button* b = button("item", *contentRt, {0, -150}, {200, 100});
  // makeBox anchors to the parent's middle; moving both anchors to the content's top edge makes
  // -150 count from there. The view's top is at 360 + 150 = 510, so the button's centre lands on
  // 360, under `centre`.
  b->getComponent<engine::RectTransform>()->anchorMin = {0.5f, 1};
  b->getComponent<engine::RectTransform>()->anchorMax = {0.5f, 1};
  events.click(centre + Vector2{0, 150 - 150});
  ASSERT_EQ(clicks.size(), 1u);

  events.pointerDown(centre);
  events.pointerMove(centre + Vector2{0, 5});  // under the threshold: no drag yet
  EXPECT_FALSE(scroll->dragging());
  events.pointerMove(centre + Vector2{0, 40});
  EXPECT_TRUE(scroll->dragging());
  EXPECT_FALSE(b->isPressed());
  // The content follows by the full 40 from the press point, including the 5 spent under the
  // threshold. With 1000 units of content in a 300 view, 40 is well inside the scroll range.
  EXPECT_NEAR(contentRt->anchoredPosition.y, 40, 1e-3f);
  events.pointerUp(centre + Vector2{0, 40});
  EXPECT_FALSE(scroll->dragging());
  EXPECT_EQ(clicks.size(), 1u);
}

}  // namespace
