/*
 * Plays short JSON timelines into an engine and checks what game code sees in each frame. play()
 * parses the text, then alternates InputPlayer::feed with engine.step, while InputProbe stores one
 * Seen per update and the button's listener stores the frame of each click. Timeline frames count
 * from 1 but probe->frames from 0, so frame n is found at frames[n - 1].
 */
#include "game/bot/InputPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::Vector2;

// What the game saw in each frame, read in the frame's update like game code does.
class InputProbe : public engine::Component {
 public:
  // update() fills this by position, so the order of the fields must match the order of the values
  // there. Two swapped bools would still compile and quietly report the wrong input.
  struct Seen {
    bool wDown = false, wHeld = false, mouse1 = false, jumpDown = false;
    float vertical = 0;
    std::vector<engine::Touch> touches;
    Vector2 mouse{0};
  };
  std::vector<Seen> frames;
  void update() override {
    auto& in = engine::Engine::current()->service<engine::InputSystem>();
    frames.push_back({in.getKeyDown(engine::KeyCode::W), in.getKey(engine::KeyCode::W),
                      in.getMouseButton(1), in.getButtonDown("Jump"), in.getAxisRaw("Vertical"),
                      in.touches(), in.mousePosition()});
  }
};

class InputPlayerTest : public ::testing::Test {
 protected:
  InputPlayerTest() {
    engine.addService<engine::InputSystem>();
    engine.addService<engine::EventSystem>();
    probe = engine::GameObject::create("Probe")->addComponent<InputProbe>();
    engine::GameObject* canvas = engine::GameObject::create("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::GameObject* b = engine::GameObject::create("PlayButton");
    b->transform().setParent(&canvas->transform(), false);
    auto* rt = b->addComponent<engine::RectTransform>();
    rt->anchoredPosition = {200, -100};  // from the screen centre
    // The centre lies at (840, 260) on the 1280 by 720 screen, so the button covers x 760 to 920
    // and y 230 to 290. A test that needs a point off the button, such as (30, 40), depends on
    // these numbers.
    rt->sizeDelta = {160, 60};
    b->addComponent<engine::Image>();
    b->addComponent<engine::Button>()->onClick.addListener(
        [this] { clicks.push_back(static_cast<int>(engine.clock().frameCount)); });
  }

  // Plays `text` for `frames` frames; false with the player's error.
  bool play(const std::string& text, int frames, std::string& error) {
    auto timeline = bot::InputTimeline::parse(text, "t.json", error);
    if (!timeline) return false;
    bot::InputPlayer player(engine, *timeline);
    for (int i = 0; i < frames; ++i) {
      // Feeding comes before the step so that an entry for frame n is already in place when frame
      // n updates. When feed refuses, the step is skipped, and the probe holds just the frames
      // before the failing one.
      if (!player.feed(error)) return false;
      engine.step(1.0f / 60);
    }
    // The player is local to this call, so its state is copied out for the test to read. After a
    // failed play the member keeps its earlier value.
    done = player.done();
    return true;
  }

  engine::Engine engine;
  InputProbe* probe = nullptr;
  std::vector<int> clicks;
  bool done = false;
};

TEST_F(InputPlayerTest, KeysAndButtonsLandOnTheirFrame) {
  std::string error;
  ASSERT_TRUE(play(R"([{"frame": 3, "type": "keyDown", "key": "w"},
                      {"frame": 5, "type": "keyUp", "key": "w"},
                      {"frame": 5, "type": "mouseDown", "button": 1, "at": [10, 20]},
                      {"frame": 6, "type": "buttonDown", "name": "Jump"},
                      {"frame": 7, "type": "buttonUp", "name": "Jump"}])",
                   8, error))
      << error;
  ASSERT_EQ(probe->frames.size(), 8u);
  for (int f = 0; f < 8; ++f) {
    SCOPED_TRACE(f + 1);
    const auto& s = probe->frames[f];
    EXPECT_EQ(s.wDown, f + 1 == 3);
    // Down at frame 3 and up at frame 5 means held in frames 3 and 4: the frame of the release
    // already reads as up.
    EXPECT_EQ(s.wHeld, f + 1 == 3 || f + 1 == 4);
    // The timeline has no mouseUp, so the button stays held through frame 8.
    EXPECT_EQ(s.mouse1, f + 1 >= 5);
    EXPECT_EQ(s.jumpDown, f + 1 == 6);
    EXPECT_EQ(s.vertical, f + 1 >= 3 && f + 1 < 5 ? 1.0f : 0.0f) << "w drives Vertical";
  }
  // Index 4 is frame 5: the position given with mouseDown moves the pointer in the same frame.
  EXPECT_EQ(probe->frames[4].mouse, (Vector2{10, 20}));
  EXPECT_TRUE(done);
}

TEST_F(InputPlayerTest, AxisValuesReachTheNamedAxis) {
  std::string error;
  ASSERT_TRUE(play(R"([{"frame": 2, "type": "axis", "name": "Vertical", "value": -0.5},
                      {"frame": 4, "type": "axis", "name": "Vertical", "value": 0}])",
                   5, error))
      << error;
  std::vector<float> seen;
  for (const auto& s : probe->frames) seen.push_back(s.vertical);
  // An axis keeps its value until another entry changes it, so frame 3 still reads -0.5 without an
  // entry of its own.
  EXPECT_EQ(seen, (std::vector<float>{0, -0.5f, -0.5f, 0, 0}));
}

TEST_F(InputPlayerTest, AClickOnANamedButtonGoesThroughTheEventSystem) {
  std::string error;
  ASSERT_TRUE(play(R"([{"frame": 2, "type": "click", "on": "PlayButton"}])", 4, error)) << error;
  // Down in frame 2, up in frame 3: the click lands on the release.
  EXPECT_EQ(clicks, (std::vector<int>{3}));
  // The click shows up in game code as a touch at the centre of the button.
  ASSERT_EQ(probe->frames[1].touches.size(), 1u);
  EXPECT_EQ(probe->frames[1].touches[0].position, (Vector2{640 + 200, 360 - 100}));
  EXPECT_TRUE(done);
}

TEST_F(InputPlayerTest, ATouchOnANamedObjectStartsAtItsCentre) {
  std::string error;
  ASSERT_TRUE(play(R"([{"frame": 1, "type": "touchBegin", "finger": 0, "on": "PlayButton"},
                      {"frame": 2, "type": "touchMove", "finger": 0, "at": [30, 40]},
                      {"frame": 3, "type": "touchEnd", "finger": 0}])",
                   4, error))
      << error;
  ASSERT_EQ(probe->frames[0].touches.size(), 1u);
  EXPECT_EQ(probe->frames[0].touches[0].position, (Vector2{840, 260}));
  EXPECT_EQ(probe->frames[0].touches[0].phase, engine::TouchPhase::Began);
  EXPECT_EQ(probe->frames[1].touches[0].position, (Vector2{30, 40}));
  // A lifted finger is still listed in the frame of its release, with the phase Ended.
  EXPECT_EQ(probe->frames[2].touches[0].phase, engine::TouchPhase::Ended);
  // Pressed on the button, released off it: no click.
  EXPECT_TRUE(clicks.empty());
}

TEST_F(InputPlayerTest, AMissingUiObjectStopsThePlayWithTheEntryNamed) {
  std::string error;
  EXPECT_FALSE(play(R"([{"frame": 1, "type": "keyDown", "key": "w"},
                       {"frame": 3, "type": "click", "on": "QuitButton"}])",
                    5, error));
  // The entry index counts from 0 and the frame from 1, so the second entry is events[1].
  EXPECT_EQ(error, "t.json: events[1] (click at frame 3): no active object named \"QuitButton\"");
  // The object is looked up when its frame is due, not during parsing, which is why frames 1 and 2
  // ran first.
  EXPECT_EQ(probe->frames.size(), 2u) << "frame 3 never ran";
}

TEST_F(InputPlayerTest, AnObjectWithoutARectangleIsNoTouchTarget) {
  std::string error;
  // Probe does exist in the scene, so the lookup by name succeeds and the refusal comes from the
  // missing rectangle.
  EXPECT_FALSE(play(R"([{"frame": 1, "type": "touchBegin", "on": "Probe"}])", 1, error));
  EXPECT_EQ(error,
            "t.json: events[0] (touchBegin at frame 1): \"Probe\" is not a UI object (it "
            "has no RectTransform)");
}

}  // namespace
