/*
 * Runs the menu's UIManager in a stepped engine and checks what it leaves behind: its state, the
 * active panels, the stored Prefs, the links opened, the adverts shown and the active scene. A
 * typical test adds the manager, with addAds if adverts matter, steps so that its start code has
 * run, and then sets currentState or calls a button handler. Handlers change the state at once,
 * while panels and labels follow on the next step, so those checks come after another engine.step.
 * Prefs and the static mission number are shared with the manager, so values that affect its start
 * must be set before addManager.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Application.h"
#include "game/state/EventHandlers.h"
#include "game/missions/CustomGameManager.h"
#include "game/state/UIBaseScreen.h"
#include "tests/game/frontend/MenuFixture.h"

using engine::Prefs;

namespace {

class MenuState : public MenuFixture {};

TEST_F(MenuState, FirstStartSetsTheMissionAndAsksForARatingAfterOneSecond) {
  // Starts from a number other than 0, so the 0 expected below can only have been written by the
  // manager's first start.
  CustomGameManager::currentMissionNumber.get(engine) = 5;
  UIManager* m = addManager();
  engine.step(kFrame);
  EXPECT_EQ(Prefs::getInt("MissionSet"), 1);
  EXPECT_EQ(CustomGameManager::currentMissionNumber.get(engine), 0);
  EXPECT_EQ(UIManager::Instance.get(engine), m);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 600);  // created at start, so the label reads it
  // One frame plus 0.9 s is still short of the one second; the 0.2 s further down crosses it.
  seconds(0.9);
  EXPECT_EQ(m->currentState, MainState::main);
  EXPECT_TRUE(mainMenu->activeSelf());
  seconds(0.2);
  EXPECT_EQ(m->currentState, MainState::rate);
  EXPECT_TRUE(rate->activeSelf());
  EXPECT_FALSE(mainMenu->activeSelf());
}

TEST_F(MenuState, ALaterStartKeepsTheMissionAndARatedPlayerStaysOnTheMenu) {
  // MissionSet marks the first start as done, which keeps mission 5 from being reset to 0, and
  // rateZ marks the player as having rated.
  Prefs::setInt("MissionSet", 1);
  Prefs::setInt("rateZ", 1);
  CustomGameManager::currentMissionNumber.get(engine) = 5;
  UIManager* m = addManager();
  // Twice the rating delay, so a menu that is still showing means the request was dropped and not
  // merely pending.
  seconds(2);
  EXPECT_EQ(CustomGameManager::currentMissionNumber.get(engine), 5);
  EXPECT_EQ(m->currentState, MainState::main);
  EXPECT_TRUE(mainMenu->activeSelf());
}

TEST_F(MenuState, BackButtonTransitions) {
  // The state that Back is pressed in, the state expected after it, and how many interstitials
  // that press shows.
  struct Case {
    MainState from, to;
    int interstitials;
  };
  addAds();
  UIManager* m = addManager();
  // The wait must also stay under one second, or the rating request would change the state in the
  // middle of the table.
  seconds(0.5);  // the SDK is up
  // Only the main menu shows an advert on Back. The last three rows ignore the button and keep
  // their state.
  for (const Case& c : {Case{MainState::main, MainState::exit, 1},
                        Case{MainState::setting, MainState::main, 0},
                        Case{MainState::selection, MainState::main, 0},
                        Case{MainState::exit, MainState::main, 0},
                        Case{MainState::SelectionKorm, MainState::main, 0},
                        Case{MainState::rate, MainState::rate, 0},
                        Case{MainState::moreGame, MainState::moreGame, 0},
                        Case{MainState::privacyPolicy, MainState::privacyPolicy, 0}}) {
    // The state is forced for each row, so a row does not depend on where the one before it ended.
    m->currentState = c.from;
    // The fixture's count keeps running over the rows, so only the difference belongs to this
    // press.
    const int before = interstitials;
    m->backBtnClick();
    engine.step(kFrame);
    EXPECT_EQ(m->currentState, c.to) << engine::enumName(c.from);
    EXPECT_EQ(interstitials - before, c.interstitials) << engine::enumName(c.from);
  }
}

TEST_F(MenuState, BackFromTheMenuWithoutAnAdvertManagerStillOpensTheExitDialog) {
  UIManager* m = addManager();
  engine.step(kFrame);
  // addAds was not called, so there is no advert manager to ask; the change to the exit state must
  // not depend on one.
  m->backBtnClick();
  engine.step(kFrame);
  EXPECT_EQ(m->currentState, MainState::exit);
  EXPECT_TRUE(exitDialog->activeSelf());
  EXPECT_FALSE(mainMenu->activeSelf());
}

TEST_F(MenuState, OpenMenuNamesAreCaseSensitive) {
  struct Case {
    const char* name;
    MainState state;
  };
  UIManager* m = addManager();
  engine.step(kFrame);
  // The first five names match exactly, with capitals in some and not in others. The last four
  // differ from a known name in case, or are empty, and open nothing.
  for (const Case& c : {Case{"Setting", MainState::setting},
                        Case{"PlayerSelection", MainState::selection},
                        Case{"rate", MainState::rate}, Case{"moreGames", MainState::moreGame},
                        Case{"privacyPolicy", MainState::privacyPolicy},
                        Case{"setting", MainState::main}, Case{"Rate", MainState::main},
                        Case{"MoreGames", MainState::main}, Case{"", MainState::main}}) {
    // Starting from main makes an unknown name visible as no change at all.
    m->currentState = MainState::main;
    // A new capture for each row keeps the line logged for "Setting" from counting for a later
    // name.
    engine::LogCapture log;
    m->callMethod("openMenu", std::string(c.name));
    EXPECT_EQ(m->currentState, c.state) << c.name;
    EXPECT_EQ(log.containsExactly("SettingsButtonPressed"), std::string(c.name) == "Setting")
        << c.name;
  }
}

TEST_F(MenuState, EachStateShowsItsPanel) {
  // Holds the address of the fixture's panel pointer, so a row is matched with its dialog by
  // comparing addresses and not names.
  struct Case {
    MainState state;
    engine::GameObject* const* shown;
  };
  UIManager* m = addManager();
  engine.step(kFrame);
  // The main menu is left out because it is checked separately at the end of each row.
  std::vector<engine::GameObject* const*> dialogs = {&settings, &exitDialog, &rate, &more,
                                                     &privacy};
  // Rows follow each other without a reset, so each one also checks that the previous dialog
  // closed. The main row is last and has to bring the menu back after a dialog.
  for (const Case& c : {Case{MainState::setting, &settings}, Case{MainState::exit, &exitDialog},
                        Case{MainState::rate, &rate}, Case{MainState::moreGame, &more},
                        Case{MainState::privacyPolicy, &privacy}, Case{MainState::main, &mainMenu}}) {
    m->currentState = c.state;
    engine.step(kFrame);
    for (auto* d : dialogs) EXPECT_EQ((*d)->activeSelf(), d == c.shown) << (*d)->name();
    EXPECT_EQ(mainMenu->activeSelf(), c.shown == &mainMenu) << engine::enumName(c.state);
  }
}

TEST_F(MenuState, ADialogSwitchesTheMenuOffOnlyOnItsFirstFrame) {
  UIManager* m = addManager();
  engine.step(kFrame);
  // The menu is switched off once, when the dialog opens. If that were repeated on each frame, the
  // setActive below would be undone by the next step.
  m->openMenu("Setting");
  engine.step(kFrame);
  EXPECT_FALSE(mainMenu->activeSelf());
  mainMenu->setActive(true);  // something else shows the menu under the open settings
  engine.step(kFrame);
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_TRUE(settings->activeSelf());
}

TEST_F(MenuState, SelectionStatesLeaveThePanelsAlone) {
  UIManager* m = addManager();
  engine.step(kFrame);
  m->openMenu("PlayerSelection");
  // Switched on by hand: a selection state must neither close this panel nor hide the menu, so
  // both end up active.
  settings->setActive(true);
  engine.step(kFrame);
  EXPECT_TRUE(mainMenu->activeSelf());
  EXPECT_TRUE(settings->activeSelf());
}

TEST_F(MenuState, TheCashLabelShowsTheDollarSignDirectlyBeforeTheCash) {
  // Stored before the manager starts, which shows that the starting cash of 600 does not replace
  // an existing amount.
  Prefs::setInt("TotalCash", 1500);
  addManager();
  engine.step(kFrame);
  EXPECT_EQ(cashLabel->text, "$1500");
  // Changing the stored value is enough; the label reads it again on the next frame.
  Prefs::setInt("TotalCash", 20);
  engine.step(kFrame);
  EXPECT_EQ(cashLabel->text, "$20");
}

TEST_F(MenuState, DialogAnswersReturnToTheMenu) {
  UIManager* m = addManager();
  engine.step(kFrame);
  for (const char* op : {"exitNoBtnClick", "rateNoBtnClick", "MoreGamesNoBtnClick",
                         "PrivacyPolicyNoBtnClick", "MoreGamesYesBtnClick",
                         "PrivacyPolicyYesBtnClick", "rateBtnClick"}) {
    // The same starting state serves all handlers, since each one goes to main whichever dialog
    // was open.
    m->currentState = MainState::exit;
    // The hook below holds a reference to this vector, which lives for one pass of the loop, so
    // the hook is set again in each pass and cleared after the last.
    std::vector<std::string> opened;
    engine::Application::setOpenURLHook([&](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(m->callMethod(op)) << op;
    EXPECT_EQ(m->currentState, MainState::main) << op;
    // One link is expected for a name containing "Yes" and for rateBtnClick, so "rateNoBtnClick"
    // gives 0 and "MoreGamesYesBtnClick" gives 1.
    EXPECT_EQ(opened.size(), std::string(op).find("Yes") != std::string::npos ||
                                     std::string(op) == "rateBtnClick"
                                 ? 1u
                                 : 0u)
        << op;
  }
  engine::Application::setOpenURLHook({});
}

TEST_F(MenuState, LinksReachTheOpenerEncoded) {
  UIManager* m = addManager();
  m->links.storeHost = "https://store.example/";
  // The space and the ampersand must be encoded: a bare & would end the id parameter and start
  // another one.
  m->links.developerName = "Skyway Games & Co";
  m->links.privacyPolicyAddress = "https://skyway.example/privacy";
  engine::Application::setIdentifier("com.skyway.open world");
  std::vector<std::string> opened;
  engine::Application::setOpenURLHook([&](const std::string& url) { opened.push_back(url); });
  engine.step(kFrame);
  m->rateBtnClick();
  m->MoreGamesYesBtnClick();
  m->PrivacyPolicyYesBtnClick();
  EXPECT_EQ(opened, (std::vector<std::string>{
                        "https://store.example/store/apps/details?id=com.skyway.open%20world",
                        "https://store.example/store/apps/developer?id=Skyway%20Games%20%26%20Co",
                        "https://skyway.example/privacy"}));
  // This is the key that keeps a later start from asking for a rating.
  EXPECT_EQ(Prefs::getInt("rateZ"), 1);
  engine::Application::setOpenURLHook({});
}

TEST_F(MenuState, ALinkThatIsNotWebIsRefused) {
  UIManager* m = addManager();
  // Neither address has a web scheme. The store host is the front of the developer link, so that
  // link takes on its scheme.
  m->links.privacyPolicyAddress = "file:///etc/passwd";
  m->links.storeHost = "javascript:alert(1)";
  std::vector<std::string> opened;
  engine::Application::setOpenURLHook([&](const std::string& url) { opened.push_back(url); });
  engine.step(kFrame);
  m->PrivacyPolicyYesBtnClick();
  m->MoreGamesYesBtnClick();
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(m->currentState, MainState::main);
  engine::Application::setOpenURLHook({});
}

TEST_F(MenuState, PercentEncodingKeepsOnlyUnreservedCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A space becomes %20 and not a plus, which is itself encoded as %2B. The two-byte UTF-8
  // character is encoded byte by byte; 0xC3 is negative where char is signed, so the byte has to
  // be treated as unsigned to give %C3.
  for (const Case& c : {Case{"com.skyway.openworld", "com.skyway.openworld"},
                        Case{"a b", "a%20b"}, Case{"x&y=z", "x%26y%3Dz"},
                        Case{"~_-.", "~_-."}, Case{"#?/+", "%23%3F%2F%2B"},
                        Case{"\xc3\xa9", "%C3%A9"}, Case{"", ""}})
    EXPECT_EQ(StoreLinks::percentEncode(c.in), c.out) << c.in;
}

TEST_F(MenuState, ExitYesQuitsTheApplication) {
  UIManager* m = addManager();
  engine.step(kFrame);
  m->currentState = MainState::exit;
  m->exitYesBtnClick();
  EXPECT_TRUE(engine.quitRequested());
  // Ten frames are asked for and run reports 0, so the quit request holds before the first of
  // them.
  EXPECT_EQ(engine.run(10, kFrame), 0);  // the loop runs no further frame
}

TEST_F(MenuState, SelectButtonShowsTheLoadingBarAndLoadsTheGameplayScene) {
  addAds();
  UIManager* m = addManager();
  seconds(0.5);
  const int before = interstitials;
  m->SelectButton();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_NE(engine.activeScene().name(), "gameplay");  // at the end of the frame, not in the click
  engine.step(kFrame);
  EXPECT_EQ(interstitials - before, 1);
  EXPECT_EQ(engine.activeScene().name(), "gameplay");
}

class ContinueVideo : public MenuFixture {};

TEST_F(ContinueVideo, EachVideoPaysTwoHundredFifty) {
  addAds();
  UIManager* m = addManager();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance.get(engine)->HasRewardedVideo());
  m->WatchVideoToContinue();
  seconds(1.0);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 850);
  // Gives the next video time to load after the first was used; the assertion below confirms that
  // it did.
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance.get(engine)->HasRewardedVideo());
  m->WatchVideoToContinue();
  seconds(1.0);
  // 600 at the start plus two payments of 250.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 1100);
}

TEST_F(ContinueVideo, NoVideoOrNoManagerPaysNothing) {
  UIManager* m = addManager();
  engine.step(kFrame);
  m->WatchVideoToContinue();  // no advert manager
  seconds(1);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 600);

  ads::AdSdk& sdk = engine.service<ads::AdSdk>();
  // Set before the advert manager is added, so that no request for a rewarded video can be filled
  // from the outset.
  sdk.settings().rewardedVideo.fillRate = 0;
  addAds();
  seconds(1);
  ASSERT_FALSE(AdsManager::Instance.get(engine)->HasRewardedVideo());
  m->WatchVideoToContinue();
  seconds(2);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 600);
}

TEST_F(ContinueVideo, TheMenuVideoPaysOnTopOfTheStartingCash) {
  // A fresh store: the base screen's video adds to the stored cash, which the manager created.
  addAds();
  addManager();
  auto* screen = engine::GameObject::create("Title")->addComponent<UIBaseScreen>();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance.get(engine)->HasRewardedVideo());
  screen->WatchVideo();
  seconds(1.0);
  // 600 plus 200: this screen's video pays less than the 250 of WatchVideoToContinue.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 800);
}

}  // namespace
