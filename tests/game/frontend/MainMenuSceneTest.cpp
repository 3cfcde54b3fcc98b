/*
 * Loads the real main menu from the content folder and plays through it as a user would: find a
 * button by its path, check that it is on screen, press it, step a frame, then read the texts,
 * panels, preferences and sounds. The fixture gives each test its own engine and in-memory
 * preferences, and so the same first start with 600 cash. A rating dialog comes up shortly after
 * that start, so most tests answer it before doing anything else.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Application.h"
#include "engine/input/InputSystem.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MaterialAsset.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/UIManager.h"
#include "game/state/EventHandlers.h"

using engine::GameObject;
using engine::Prefs;

namespace {

// Seconds per step, which makes 50 steps one second of game time.
constexpr float kFrame = 0.02f;

// The menu from the content folder; the gameplay scene is only recorded as requested, so the
// test does not build the city.
class MenuOnlyBuilder : public engine::SceneBuilder {
 public:
  explicit MenuOnlyBuilder(std::string root) : json_(std::move(root)) {}
  // The name "gameplay" gets a bare PreparedScene, so a request for it succeeds without reading
  // any content. Other names go to the JSON builder, whose error and progress pass straight
  // through. menu_ only remembers the address of that result and does not own it; a failed
  // preparation leaves it unchanged.
  std::unique_ptr<engine::PreparedScene> prepare(const std::string& name, std::atomic<float>& progress,
                                                 std::string& error) override {
    if (name == "gameplay") return std::make_unique<engine::PreparedScene>();
    auto p = json_.prepare(name, progress, error);
    if (p) menu_ = p.get();
    return p;
  }
  // The data is recognised by address, because both kinds arrive as the same base type. The JSON
  // builder should be given only what it prepared itself, and the gameplay scene stays without
  // objects.
  void build(engine::Scene& scene, engine::PreparedScene& prepared) override {
    if (&prepared == menu_) json_.build(scene, prepared);
  }
  engine::JsonSceneBuilder json_;
  engine::PreparedScene* menu_ = nullptr;
};

class MainMenuScene : public ::testing::Test {
 protected:
  // The order matters: the services, the build list and the builder have to be in place before the
  // scene loads, since loading uses them. The content path comes from SKYWAY_SOURCE_DIR and falls
  // back to the working directory. The ASSERTs stop a test early when the menu did not load, so
  // that it does not go on with a null manager.
  void SetUp() override {
    const char* root = std::getenv("SKYWAY_SOURCE_DIR");
    builder = std::make_shared<MenuOnlyBuilder>(std::string(root ? root : ".") + "/content");
    engine.addService<engine::AudioMixer>();
    engine.addService<engine::InputSystem>();
    engine.sceneManager().setBuildList({{1, "MainMenuOlvy"}, {2, "gameplay"}});
    engine.sceneManager().setBuilder(builder);
    ASSERT_TRUE(engine.sceneManager().loadSceneImmediately("MainMenuOlvy"));
    ASSERT_EQ(builder->json_.lastError(), "");
    manager = engine.findObjectOfType<UIManager>();
    ASSERT_NE(manager, nullptr);
    engine.step(kFrame);
  }
  // Turns each service the engine reports as missing into a failure of the test, even when its own
  // checks passed.
  void TearDown() override {
    for (const std::string& s : engine.missingServices()) ADD_FAILURE() << "missing service " << s;
  }

  // An object by its path of names from a root object, active or not ("Canvas/MainMenuScreen").
  GameObject* at(std::string_view path) {
    GameObject* found = nullptr;
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* g : engine.activeScene().rootObjects())
      if (g->name() == first) found = g;
    // Walks down one name at a time. For "Canvas/RateDialog/Box" the root is Canvas, the first
    // pass cuts the path to "RateDialog/Box" and finds RateDialog, and the second cuts it to "Box"
    // and breaks. A name that is not found makes found null and ends the loop. Among siblings with
    // the same name the last one wins.
    while (found && slash != std::string_view::npos) {
      path.remove_prefix(path.find('/') + 1);
      const size_t next = path.find('/');
      const std::string_view part = path.substr(0, next);
      GameObject* child = nullptr;
      for (size_t i = 0; i < found->childCount(); ++i)
        if (found->child(i).name() == part) child = &found->child(i);
      found = child;
      if (next == std::string_view::npos) break;
    }
    // path has been shortened on the way, so the message starts at the name that was not found.
    EXPECT_NE(found, nullptr) << path;
    return found;
  }
  // Stricter than calling the button directly: a button that is hidden, or sits in a hidden panel,
  // fails the test as it could not be touched. A failed ASSERT leaves only this helper, and the
  // calling test carries on. The frame at the end lets the press take effect before the caller
  // looks.
  void press(std::string_view path) {
    GameObject* g = at(path);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->activeInHierarchy()) << path << " is not on screen";
    g->getComponent<engine::Button>()->press();
    engine.step(kFrame);
  }
  bool shown(std::string_view path) { return at(path)->activeInHierarchy(); }
  std::string textOf(std::string_view path) { return at(path)->getComponentInChildren<engine::Text>(true)->text; }
  // Adding 0.5 before the cast rounds to the nearest whole step, so a quotient that lands just
  // under an integer does not lose a frame. 1.1 seconds gives 55 steps.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }
  // The dialog opens by itself within about a second of the start. Choosing No closes it and
  // leaves the menu free for the presses that follow.
  void answerTheRatingDialog() {
    seconds(1.1);
    ASSERT_TRUE(shown("Canvas/RateDialog"));
    press("Canvas/RateDialog/Box/NoBtn");
  }

  // Declared before the engine, so it is built first and destroyed last: components can still
  // reach the preferences while the engine shuts down.
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
  std::shared_ptr<MenuOnlyBuilder> builder;
  UIManager* manager = nullptr;
};

TEST_F(MainMenuScene, AFirstStartShowsTheMenuAndThenAsksForARating) {
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
  for (const char* p : {"Canvas/SelectionPanel", "Canvas/CharacterStorePanel", "Canvas/WeaponStorePanel",
                        "Canvas/StatisticsPanel", "Canvas/SettingsPanel", "Canvas/ExitDialog",
                        "Canvas/RateDialog", "Canvas/MoreGamesDialog", "Canvas/PrivacyDialog",
                        "Canvas/LoadingBar"})
    EXPECT_FALSE(shown(p)) << p;
  // The same amount in two formats: the badge has no space after the sign, the menu button has
  // one.
  EXPECT_EQ(textOf("Canvas/CashBadge"), "$600");
  EXPECT_EQ(textOf("Canvas/MainMenuScreen/CashBtn"), "$ 600");
  answerTheRatingDialog();
  EXPECT_EQ(manager->currentState, MainState::main);
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
  EXPECT_FALSE(shown("Canvas/RateDialog"));
}

TEST_F(MainMenuScene, BuyAndPlayACharacterFromTheCarousel) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/PlayBtn");
  EXPECT_TRUE(shown("Canvas/SelectionPanel"));
  EXPECT_FALSE(shown("Canvas/MainMenuScreen"));
  EXPECT_TRUE(shown("Canvas/SelectionPanel/SelectBtn"));  // the first character is owned
  press("Canvas/SelectionPanel/NextBtn");
  EXPECT_EQ(textOf("Canvas/SelectionPanel/PriceBadge"), "$500");
  press("Canvas/SelectionPanel/BuyBtn");
  press("Canvas/SelectionPanel/BuyConfirmation/Box/YesBtn");
  // 600 - 500 = 100, and the unlock flag is stored under the character's index.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 100);
  EXPECT_EQ(Prefs::getInt("UnlockPlayer1"), 1);
  EXPECT_EQ(engine::MaterialAsset::named("PlayerSkin")->material.mainTexture, "skins/green");
  press("Canvas/SelectionPanel/NextBtn");
  press("Canvas/SelectionPanel/BuyBtn");  // 900 with 100 left
  EXPECT_TRUE(shown("Canvas/SelectionPanel/InsuffecientcoinsPanel"));
  press("Canvas/SelectionPanel/InsuffecientcoinsPanel/Box/OkBtn");
  // Steps back from the character that could not be paid for to the one just bought, which can be
  // selected.
  press("Canvas/SelectionPanel/PreviousBtn");
  // Pressed without the helper, because its extra frame would already switch scenes. The loading
  // bar has to be seen between the press and the next step.
  at("Canvas/SelectionPanel/SelectBtn")->getComponent<engine::Button>()->press();
  EXPECT_TRUE(shown("Canvas/LoadingBar"));
  engine.step(kFrame);
  EXPECT_EQ(engine.activeScene().name(), "gameplay");
  // The skin sits on a shared named material, not on an object of the menu, so it must survive the
  // change of scene.
  EXPECT_EQ(engine::MaterialAsset::named("PlayerSkin")->material.mainTexture, "skins/green");
}

TEST_F(MainMenuScene, BackFromTheCarouselReturnsToTheMenu) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/PlayBtn");
  press("Canvas/SelectionPanel/BackBtn");
  EXPECT_FALSE(shown("Canvas/SelectionPanel"));
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
  EXPECT_EQ(manager->currentState, MainState::main);
}

TEST_F(MainMenuScene, BuyAWeaponInTheStore) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/WeaponsBtn");
  EXPECT_TRUE(shown("Canvas/WeaponStorePanel"));
  EXPECT_EQ(textOf("Canvas/WeaponStorePanel/Cash"), "600");
  press("Canvas/WeaponStorePanel/ItemRifle");
  EXPECT_EQ(textOf("Canvas/WeaponStorePanel/ItemName"), "Rifle");
  EXPECT_EQ(textOf("Canvas/WeaponStorePanel/ItemPrice"), "700");
  press("Canvas/WeaponStorePanel/BuyItemBtn");  // 700 with 600: the warning
  EXPECT_TRUE(shown("Canvas/WeaponStorePanel/PurchaseDialog"));
  EXPECT_EQ(textOf("Canvas/WeaponStorePanel/PurchaseDialog/Box/Title"), "Warning");
  press("Canvas/WeaponStorePanel/PurchaseDialog/Box/BackBtn");
  press("Canvas/WeaponStorePanel/TabMelee");
  press("Canvas/WeaponStorePanel/ItemBat");
  press("Canvas/WeaponStorePanel/BuyItemBtn");
  EXPECT_EQ(Prefs::getInt("Bat"), 1);
  // The bat costs 250: 600 - 250 = 350. The refused rifle must not have taken anything.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 350);
  EXPECT_EQ(textOf("Canvas/WeaponStorePanel/ItemPrice"), "Owned");
  EXPECT_TRUE(shown("Canvas/WeaponStorePanel/EquipBtn"));
  press("Canvas/WeaponStorePanel/EquipBtn");  // the menu has no player to arm: nothing closes
  EXPECT_TRUE(shown("Canvas/WeaponStorePanel"));
  press("Canvas/WeaponStorePanel/BackBtn");
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
}

TEST_F(MainMenuScene, BuyAndSelectInTheCharacterStore) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/CharactersBtn");
  EXPECT_EQ(textOf("Canvas/CharacterStorePanel/CardWendle/Price"), "550");
  press("Canvas/CharacterStorePanel/CardOlvy/BuyBtn");
  // 600 - 300 = 300. Buying also selects the character, so no separate press is needed before the
  // menu shows the new name.
  EXPECT_EQ(Prefs::getInt("TotalCash"), 300);
  EXPECT_EQ(Prefs::getString("Olvy_Status"), "Selected");
  EXPECT_FALSE(shown("Canvas/CharacterStorePanel/CardOlvy/BuyBtn"));
  press("Canvas/CharacterStorePanel/BackBtn");
  EXPECT_EQ(textOf("Canvas/MainMenuScreen/PlayerName"), "Olvy");
}

TEST_F(MainMenuScene, SettingsToggleTheSoundAndGoBack) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/SettingsBtn");
  engine.step(kFrame);  // the panel's screens start
  EXPECT_TRUE(shown("Canvas/SettingsPanel"));
  EXPECT_FALSE(shown("Canvas/MainMenuScreen"));
  auto* toggle = at("Canvas/SettingsPanel/SoundToggle")->getComponent<engine::Toggle>();
  EXPECT_TRUE(toggle->isOn());
  // Changing the toggle by code must reach the same handler as a touch. In these preferences 0
  // means off.
  toggle->setIsOn(false);
  EXPECT_EQ(Prefs::getInt("PlaySounds"), 0);
  press("Canvas/SettingsPanel/MusicOffBtn");
  EXPECT_EQ(Prefs::getInt("PlayMusics"), 0);
  EXPECT_TRUE(shown("Canvas/SettingsPanel/MusicOnBtn"));
  press("Canvas/SettingsPanel/BackBtn");
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
  EXPECT_FALSE(shown("Canvas/SettingsPanel"));
}

TEST_F(MainMenuScene, StatisticsShowTheStoredValues) {
  answerTheRatingDialog();
  press("Canvas/MainMenuScreen/StatsBtn");
  // The values are read only after a wait of just over a second, not on the first frame.
  seconds(1.1);
  EXPECT_EQ(textOf("Canvas/StatisticsPanel/CashValue"), "$ 600");
  EXPECT_EQ(textOf("Canvas/StatisticsPanel/CiviliansValue"), "0");
}

TEST_F(MainMenuScene, LinkDialogsOpenTheirPagesAndExitQuits) {
  answerTheRatingDialog();
  std::vector<std::string> opened;
  // Catches the addresses instead of opening a browser. The hook refers to a local vector, so it
  // has to be cleared before the test returns.
  engine::Application::setOpenURLHook([&](const std::string& url) { opened.push_back(url); });
  press("Canvas/MainMenuScreen/MoreGamesBtn");
  press("Canvas/MoreGamesDialog/Box/YesBtn");
  press("Canvas/MainMenuScreen/PrivacyBtn");
  press("Canvas/PrivacyDialog/Box/NoBtn");
  press("Canvas/MainMenuScreen/RateBtn");
  press("Canvas/RateDialog/Box/YesBtn");
  // Three dialogs were answered but only two with Yes. The No in the privacy dialog must open
  // nothing.
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], "https://play.google.com/store/apps/developer?id=Skyway%20Games");
  EXPECT_EQ(opened[1], "https://play.google.com/store/apps/details?id=" +
                           engine::Application::identifier());
  engine::Application::setOpenURLHook({});
  press("Canvas/MainMenuScreen/ExitBtn");
  EXPECT_TRUE(shown("Canvas/ExitDialog"));
  press("Canvas/ExitDialog/Box/NoBtn");
  EXPECT_TRUE(shown("Canvas/MainMenuScreen"));
  press("Canvas/MainMenuScreen/ExitBtn");
  // Pressed directly, so that the quit request is read right after the click with no frame in
  // between.
  at("Canvas/ExitDialog/Box/YesBtn")->getComponent<engine::Button>()->press();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainMenuScene, EveryButtonFitsTheScreenAndAFinger) {
  int buttons = 0;
  for (GameObject* root : engine.activeScene().rootObjects())
    root->visit(true, [&](const GameObject& g) {
      if (!g.getComponent<engine::Button>() && !g.getComponent<engine::Toggle>()) return true;
      const engine::Rect r = g.getComponent<engine::RectTransform>()->screenRect();
      ++buttons;
      EXPECT_GE(r.xMin(), 0) << g.name();
      EXPECT_GE(r.yMin(), 0) << g.name();
      EXPECT_LE(r.xMax(), 1280) << g.name();
      EXPECT_LE(r.yMax(), 720) << g.name();
      // The shorter side counts, so a button 200 wide and 40 high would fail.
      EXPECT_GE(std::min(r.width, r.height), 44) << g.name();
      return true;
    });
  // Guards against an empty pass: if the walk found no buttons, the checks above would never run
  // and the test would still succeed.
  EXPECT_GT(buttons, 40);
}

}  // namespace

namespace {

// A clip that was never started has no entry, and a default count is returned for it, so callers
// need not treat that case apart. The counts are kept in a local for as long as the iterator is
// used, and the result is returned by value.
engine::AudioMixer::StartCounts countsOf(engine::Engine& e, const std::string& clip) {
  const auto all = e.service<engine::AudioMixer>().startCounts();
  auto it = all.find(clip);
  return it == all.end() ? engine::AudioMixer::StartCounts{} : it->second;
}

}  // namespace

TEST_F(MainMenuScene, TheMenuPlaysItsMusicAndClicksAndTheSettingsSilenceThem) {
  auto& mixer = engine.service<engine::AudioMixer>();
  EXPECT_EQ(countsOf(engine, "proc:music_menu").heard, 1) << "the menu's music loop from the start";
  answerTheRatingDialog();
  // This click is the No button of the rating dialog, and the settings button below makes the
  // second.
  EXPECT_EQ(countsOf(engine, "proc:click").heard, 1);
  press("Canvas/MainMenuScreen/SettingsBtn");
  engine.step(kFrame);
  EXPECT_EQ(countsOf(engine, "proc:click").heard, 2);

  // Sound off: buttons still click through, unheard; the music plays on.
  at("Canvas/SettingsPanel/SoundToggle")->getComponent<engine::Toggle>()->setIsOn(false);
  press("Canvas/SettingsPanel/MusicOffBtn");
  // started counts requests and heard counts those that were audible. The music button makes the
  // third start, but with the effects off only the first two were heard. Setting the toggle by
  // code adds no click.
  EXPECT_EQ(countsOf(engine, "proc:click").started, 3);
  EXPECT_EQ(countsOf(engine, "proc:click").heard, 2);
  EXPECT_FALSE(mixer.groupOn(engine::AudioGroup::Effects));
  EXPECT_FALSE(mixer.groupOn(engine::AudioGroup::Music)) << "and the music button turned it off";
  press("Canvas/SettingsPanel/MusicOnBtn");
  EXPECT_TRUE(mixer.groupOn(engine::AudioGroup::Music));
  at("Canvas/SettingsPanel/SoundToggle")->getComponent<engine::Toggle>()->setIsOn(true);
  press("Canvas/SettingsPanel/BackBtn");
  // The press on the music button was still silent. Only the back button, pressed after the
  // effects came on again, adds to the two heard before.
  EXPECT_EQ(countsOf(engine, "proc:click").heard, 3);
  // Switching the music group off and on must not start the clip again, so the count stays at one.
  EXPECT_EQ(countsOf(engine, "proc:music_menu").started, 1) << "one loop all along";
}
