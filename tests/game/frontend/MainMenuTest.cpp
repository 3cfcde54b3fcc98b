/*
 * Runs the MainMenu component on a title scene built by hand and checks how the splash pictures
 * cycle, what the two labels show and which buttons get new listeners. The widgets addTitle
 * creates are handed to the menu and also kept in the fixture, so a test reads or presses the very
 * objects the menu drives. Time moves by stepping the engine in 0.02 s frames, and preferences are
 * written before the menu is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenu.h"
#include "game/state/EventHandlers.h"
#include "tests/game/frontend/MenuFixture.h"

using engine::GameObject;
using engine::Prefs;

namespace {

class TitleScreen : public MenuFixture {
 protected:
  MainMenu* addTitle(bool playScreens, std::vector<std::string> pictures) {
    image = GameObject::create("Splash")->addComponent<engine::Image>();
    name = GameObject::create("Name")->addComponent<engine::Text>();
    cash = GameObject::create("Cash")->addComponent<engine::Text>();
    // The order matters: the positions 0 to 4 are used below and in the tests, so buttons[3] is
    // the exit button. A second addTitle call appends five more, and the new menu still gets the
    // first five.
    for (const char* n : {"Watch", "Share", "Play", "ExitBtn", "CashBtn"})
      buttons.push_back(GameObject::create(n)->addComponent<engine::Button>());
    return GameObject::create("MainMenu")->addComponent<MainMenu>([&](MainMenu& m) {
      m._playScreens = playScreens;
      m.MainScreens = std::move(pictures);
      m.MainScreen = image;
      m.timeToStay = 1.0f;
      m.timeOfFade = 0.2f;
      m.SelectedPlayerNameTxt = name;
      m.PlayerCashTxt = cash;
      m.WatchVideoBtn = buttons[0];
      m.SocializeBtn = buttons[1];
      m.PlayBtn = buttons[2];
      m.exitBtn = buttons[3];
      m.cashBtn = buttons[4];
    });
  }

  engine::Image* image = nullptr;
  engine::Text* name = nullptr;
  engine::Text* cash = nullptr;
  std::vector<engine::Button*> buttons;
};

TEST_F(TitleScreen, SplashPicturesCycleAfterStayAndFade) {
  addTitle(true, {"a.png", "b.png", "c.png"});
  std::vector<std::string> shown;
  std::vector<double> at;
  std::string last = image->overrideSprite;
  // At 1.2 s per picture, 6 s leaves room for the four changes needed below, the fourth falling
  // near 4.8 s.
  for (int f = 0; f < 300; ++f) {  // 6 s
    engine.step(kFrame);
    if (image->overrideSprite != last) {
      last = image->overrideSprite;
      shown.push_back(last);
      at.push_back((f + 1) * kFrame);
    }
  }
  // Each picture stays 1 s, then fades out for 0.2 s before the next one shows.
  ASSERT_GE(shown.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 4),
            (std::vector<std::string>{"a.png", "b.png", "c.png", "a.png"}));
  // The first change comes after a full stay and fade and brings a.png, so the list starts only
  // once the scene's own picture has faded.
  EXPECT_NEAR(at[0], 1.2, 0.05);
  EXPECT_NEAR(at[1] - at[0], 1.2, 0.05);
  EXPECT_NEAR(at[2] - at[1], 1.2, 0.05);
}

TEST_F(TitleScreen, ThePictureFadesOutBeforeTheChange) {
  addTitle(true, {"a.png", "b.png"});
  engine.run(50, kFrame);  // 1.0 s: still fully shown
  EXPECT_NEAR(image->drawAlpha(), 1.0f, 1e-3f);
  engine.run(8, kFrame);  // 0.16 s into the fade
  EXPECT_LT(image->drawAlpha(), 0.5f);
}

TEST_F(TitleScreen, WithoutCyclingOrPicturesTheSplashStays) {
  addTitle(false, {"a.png", "b.png"});
  engine.run(300, kFrame);
  EXPECT_EQ(image->overrideSprite, "");
  EXPECT_NEAR(image->drawAlpha(), 1.0f, 1e-3f);

  // The first menu goes before the second is made, so two menus never run together; addTitle also
  // points image at a new widget.
  engine::Object::destroyImmediate(engine.findObject("MainMenu"));
  auto* empty = addTitle(true, {});
  engine.run(300, kFrame);  // nothing to show, and no out-of-range picture
  EXPECT_EQ(empty->indexOfScreen, 0);
}

TEST_F(TitleScreen, LabelsShowCashWithABlankAndTheSelectedName) {
  Prefs::setInt("TotalCash", 1500);
  Prefs::setString("SelectedPlayer", "Olvy");
  addTitle(false, {});
  engine.step(kFrame);
  EXPECT_EQ(cash->text, "$ 1500");
  EXPECT_EQ(name->text, "Olvy");
  // The argument is a change, not a new balance: 1500 - 500 gives 1000. The labels follow without
  // another step.
  EventHandlers::updateCash(-500);
  EventHandlers::updatePlayer("Wendle");
  EXPECT_EQ(cash->text, "$ 1000");
  EXPECT_EQ(name->text, "Wendle");
}

TEST_F(TitleScreen, ButtonsAreReboundButExitKeepsTheScenesWiring) {
  MainMenu* m = addTitle(false, {});
  int stale = 0;
  for (engine::Button* b : buttons) b->onClick.addListener([&] { ++stale; });
  engine.step(kFrame);
  EventHandlers::updatePlayer("Olvy");
  engine::LogCapture log;
  buttons[1]->press();
  buttons[2]->press();
  buttons[4]->press();
  EXPECT_EQ(stale, 0);
  EXPECT_TRUE(log.containsExactly("sharing game"));
  EXPECT_TRUE(log.containsExactly("playing game"));
  buttons[3]->press();
  EXPECT_EQ(stale, 1);  // the exit button's own listener is untouched

  // The buttons are separate objects and outlive the menu, so they can still be pressed. The log
  // is cleared because it already holds the earlier message.
  engine::Object::destroyImmediate(&m->gameObject());
  log.clear();
  buttons[1]->press();  // the screen is gone: its binding does nothing
  EXPECT_FALSE(log.contains("sharing game"));
}

}  // namespace
