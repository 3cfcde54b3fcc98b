/*
 * Checks the base class of the game's screens: its event subscriptions, the sound and music flags
 * it creates, its button operations, the play time it adds on a scene load and the reward for a
 * watched video. Subscriptions follow the enabled state, so many tests switch a screen off and on
 * and then raise an event through EventHandlers. RecordingScreen overrides the handlers to show
 * what arrived and in which order. The video tests add an advert manager and run enough frames for
 * its delays to pass.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/state/UIBaseScreen.h"
#include "game/state/EventHandlers.h"

using engine::GameObject;
using engine::Prefs;

namespace {

constexpr float kFrame = 0.02f;

// A screen that writes down which handler got which value.
class RecordingScreen : public UIBaseScreen {
 public:
  std::vector<std::string> calls;
  void PlayerCashUpdated(int v) override { calls.push_back("cash " + std::to_string(v)); }
  void PlayerInfo(std::string v) override { calls.push_back("player " + v); }
  void PlayerGameTime(float v) override {
    // Cuts the fraction off, so a time of 11.5 is recorded as 11.
    calls.push_back("time " + std::to_string(static_cast<int>(v)));
  }
  void CiviliansKills(int v) override { calls.push_back("civilians " + std::to_string(v)); }
  void GangsterKills(int v) override { calls.push_back("gangsters " + std::to_string(v)); }
};

// Answers every load with an empty scene, so scene changes run without any scene files.
class EmptySceneBuilder : public engine::SceneBuilder {
 public:
  std::unique_ptr<engine::PreparedScene> prepare(const std::string&, std::atomic<float>&,
                                                 std::string&) override {
    return std::make_unique<engine::PreparedScene>();
  }
  void build(engine::Scene&, engine::PreparedScene&) override {}
};

class BaseScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.sceneManager().setBuildList({{0, "Splash"}, {1, "MainMenuOlvy"}, {2, "gameplay"}});
    engine.sceneManager().setBuilder(std::make_shared<EmptySceneBuilder>());
  }
  // Creates the screen outside any batch. It is enabled and subscribed on return, so tests can
  // raise events without a step in between.
  template <class T = UIBaseScreen>
  T* makeScreen(const char* name = "screen") {
    return GameObject::create(name)->addComponent<T>();
  }

  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Engine engine;
};

TEST_F(BaseScreen, EachEventReachesItsOwnHandler) {
  auto* s = makeScreen<RecordingScreen>();
  // The absent total counts as 600, so the handler receives 605.
  EventHandlers::updateCash(5);
  EventHandlers::updatePlayer("Olvy");
  EventHandlers::UpdateGameTime(42);
  EventHandlers::UpdateCivilianKills(3);
  EventHandlers::UpdateGangsterKills(9);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"cash 605", "player Olvy", "time 42", "civilians 3",
                                                "gangsters 9"}));
}

TEST_F(BaseScreen, HandlersListenOnlyWhileEnabled) {
  auto* s = makeScreen<RecordingScreen>();
  auto* other = makeScreen<RecordingScreen>("other");
  s->setEnabled(false);
  // Adding 0 still raises the event, which makes this one of the two calls that the other screen
  // records.
  EventHandlers::updateCash(0);
  EventHandlers::UpdateGangsterKills(1);
  EXPECT_TRUE(s->calls.empty());
  EXPECT_EQ(other->calls.size(), 2u);  // another screen's subscriptions are untouched

  s->setEnabled(true);
  s->setEnabled(false);
  s->setEnabled(true);
  EventHandlers::UpdateCivilianKills(2);
  EXPECT_EQ(s->calls, (std::vector<std::string>{"civilians 2"}));  // once, not once per enable

  // Switching off the whole object must drop the subscriptions just as disabling the component
  // does. Both screens have to go, since the checks look for any subscriber at all.
  s->gameObject().setActive(false);
  other->gameObject().setActive(false);
  EXPECT_FALSE(EventHandlers::OnCashUpdated->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnPlayerChanged->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnGameTimeUpdated->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnKillsUpdatedCivilians->hasSubscribers());
  EXPECT_FALSE(EventHandlers::OnKillsUpdatedGangster->hasSubscribers());
}

TEST_F(BaseScreen, EnablingCreatesTheSoundAndMusicFlagsOnlyWhenAbsent) {
  struct Case {
    int music, sounds;  // -1: absent
    int musicAfter, soundsAfter;
  };
  // The two keys are handled independently: with music stored as 0 and sounds absent, the 0 stays
  // and only the sounds key is created as 1.
  for (const Case& c : {Case{-1, -1, 1, 1}, Case{0, -1, 0, 1}, Case{-1, 0, 1, 0}, Case{0, 0, 0, 0},
                        Case{1, 1, 1, 1}}) {
    Prefs::deleteKey("PlayMusics");
    Prefs::deleteKey("PlaySounds");
    if (c.music >= 0) Prefs::setInt("PlayMusics", c.music);
    if (c.sounds >= 0) Prefs::setInt("PlaySounds", c.sounds);
    auto* s = makeScreen();
    EXPECT_EQ(Prefs::getInt("PlayMusics"), c.musicAfter) << c.music << "," << c.sounds;
    EXPECT_EQ(Prefs::getInt("PlaySounds"), c.soundsAfter) << c.music << "," << c.sounds;
    // Removed at once, without waiting for a step, so no screen of an earlier case is left when
    // the next one clears the keys.
    engine::Object::destroyImmediate(&s->gameObject());
  }
}

TEST_F(BaseScreen, LogsThisIsParentOnceBeforeTheFirstFrame) {
  engine::LogCapture log;
  makeScreen();
  EXPECT_FALSE(log.contains("This is Parent"));
  engine.run(5, kFrame);
  int count = 0;
  // The comparison adds 1 for each matching line, so a start that repeated over the five frames
  // would be counted.
  for (const auto& line : log.lines()) count += line.text == "This is Parent";
  EXPECT_EQ(count, 1);
}

TEST_F(BaseScreen, SettingsOperationsLogAndStore) {
  struct Case {
    bool sound;
    bool change;
    const char* line;
    const char* key;
    int stored;
  };
  auto* s = makeScreen();
  for (const Case& c : {Case{true, true, "Sounds: True", "PlaySounds", 1},
                        Case{true, false, "Sounds: False", "PlaySounds", 0},
                        Case{false, true, "Musics: True", "PlayMusics", 1},
                        Case{false, false, "Musics: False", "PlayMusics", 0}}) {
    // Stores the opposite first, so the check fails unless the call really writes the key.
    Prefs::setInt(c.key, c.stored ? 0 : 1);
    engine::LogCapture log;
    s->callMethod(c.sound ? "ChangeSoundSettings" : "ChangeMusicSettings", c.change);
    EXPECT_TRUE(log.containsExactly(c.line)) << c.line;
    EXPECT_EQ(Prefs::getInt(c.key), c.stored) << c.line;
  }
}

TEST_F(BaseScreen, ButtonsThatOnlyLog) {
  auto* s = makeScreen();
  // Read before the buttons are pressed, because this getter creates the key. The last check then
  // compares against a stored 600, which the 300 passed to AddCash must not change.
  const int cash = EventHandlers::getTotalCash();
  engine::LogCapture log;
  s->callMethod("AddCash", 300);
  s->callMethod("ShareGame");
  s->callMethod("PlayGame");  // nobody selected yet
  EXPECT_TRUE(log.containsExactly("adding cash"));
  EXPECT_TRUE(log.containsExactly("sharing game"));
  EXPECT_FALSE(log.contains("playing game"));
  // Selecting a player is what lets PlayGame go on: the same call above logged nothing.
  EventHandlers::updatePlayer("Wendle");
  s->callMethod("PlayGame");
  EXPECT_TRUE(log.containsExactly("playing game"));
  EXPECT_EQ(EventHandlers::getTotalCash(), cash);
}

TEST_F(BaseScreen, SceneLoadAddsTheTimeSinceThatLoad) {
  auto* s = makeScreen<RecordingScreen>();
  Prefs::setFloat("GameTime", 10);
  // 75 frames of 0.02 s make 1.5 s, so the stored time grows from 10 to 11.5.
  engine.run(75, kFrame);  // 1.5 s into the scene
  engine::LogCapture log;
  // Called directly, without a real load. The 3 goes into the log line and need not be in the
  // build list, which ends at 2.
  s->OnSceneLoaded(3);
  EXPECT_TRUE(log.containsExactly("Level: 3 GameTime: 01.50"));
  EXPECT_NEAR(Prefs::getFloat("GameTime"), 11.5f, 1e-4f);
  EXPECT_EQ(s->calls.back(), "time 11");
}

TEST_F(BaseScreen, ListensToSceneLoadsOnlyWhileEnabled) {
  auto* s = makeScreen<RecordingScreen>();
  // Keeps the screen alive through the loads below, which would otherwise take it away with its
  // scene.
  engine.dontDestroyOnLoad(s->gameObject());
  // Counts the listeners with this screen among them, so one fewer is expected once it is disabled
  // or destroyed.
  const size_t before = engine.sceneManager().sceneLoaded.size();
  engine::LogCapture log;
  engine.sceneManager().loadScene(2);
  // The requested load is carried out during this step. No time has passed since the first scene
  // began, hence 00.00.
  engine.step(kFrame);
  EXPECT_TRUE(log.containsExactly("Level: 2 GameTime: 00.00"));
  EXPECT_EQ(s->calls, (std::vector<std::string>{"time 0"}));

  s->setEnabled(false);
  EXPECT_EQ(engine.sceneManager().sceneLoaded.size(), before - 1);
  // Drops the line of the first load, which would otherwise make the check below fail.
  log.clear();
  engine.sceneManager().loadScene(1);
  engine.step(kFrame);
  EXPECT_FALSE(log.contains("Level: "));

  // Enabled again so that destroying it has a live subscription to remove.
  s->setEnabled(true);
  engine::Object::destroy(&s->gameObject());
  engine.step(kFrame);
  EXPECT_EQ(engine.sceneManager().sceneLoaded.size(), before - 1);
  engine.sceneManager().loadScene(2);
  engine.step(kFrame);  // would call into the destroyed screen if it were still listening
  EXPECT_FALSE(log.contains("Level: "));
}

// Adds an advert manager with short, fixed delays to the base fixture, so the tests can tell in
// seconds when a video is ready or has closed.
class Video : public BaseScreen {
 protected:
  void SetUp() override {
    // Replaces the base SetUp, so it has to call it for the build list and scene builder to be in
    // place.
    BaseScreen::SetUp();
    ::unsetenv("SKYWAY_ADS_APP_KEY");
    ads::AdSdk& sdk = engine.service<ads::AdSdk>();
    // Equal lower and upper bounds leave no random spread: the first video is expected after 0.2
    // s.
    sdk.settings().rewardedVideo.latencyMin = sdk.settings().rewardedVideo.latencyMax = 0.2f;
    sdk.settings().rewardedReloadSeconds = 0.5f;
    sdk.settings().autoCloseSeconds = 1.0f;
    GameObject* g = GameObject::create("AdsManager");
    engine::Engine::LifecycleBatch batch(engine);
    auto* m = g->addComponent<AdsManager>();
    // The key is set before the batch closes, as with the other components whose fields are filled
    // in after being added.
    m->AppKey = "test-key";
  }
  // Adding 0.5 before the cast rounds to the nearest whole frame: 1.5 s gives 75 frames.
  void seconds(double s) { engine.run(static_cast<int>(s / kFrame + 0.5), kFrame); }
};

TEST_F(Video, EachWatchedVideoPaysTwoHundred) {
  Prefs::setInt("TotalCash", 1000);
  auto* s = makeScreen();
  seconds(0.5);
  ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo());
  engine::LogCapture log;
  s->callMethod("WatchVideo");
  EXPECT_TRUE(log.containsExactly("watching video"));
  // Longer than the one second after which the advert closes itself, so the reward has arrived
  // when the total is read.
  seconds(1.5);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 1200);
  // Covers the reload pause of 0.5 s and the delay of 0.2 s, so a second video can be asserted.
  seconds(1.0);  // the SDK has the next video ready
  ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo());
  s->callMethod("WatchVideo");
  seconds(1.5);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 1400);
}

TEST_F(Video, NoVideoReadyPaysNothing) {
  Prefs::setInt("TotalCash", 1000);
  auto* s = makeScreen();
  engine.step(kFrame);  // before the SDK has a video
  ASSERT_FALSE(AdsManager::Instance->HasRewardedVideo());
  s->callMethod("WatchVideo");
  // Long enough for a video to become ready and close by itself. The total staying at 1000 shows
  // that the early request was not kept for later.
  seconds(3);
  EXPECT_EQ(Prefs::getInt("TotalCash"), 1000);
}

// Uses the plain fixture, which creates no advert manager, so the call has to get by without an
// instance.
TEST_F(BaseScreen, WatchVideoWithoutAnAdvertManagerOnlyLogs) {
  Prefs::setInt("TotalCash", 1000);
  auto* s = makeScreen();
  engine::LogCapture log;
  s->callMethod("WatchVideo");
  engine.run(10, kFrame);
  EXPECT_TRUE(log.containsExactly("watching video"));
  EXPECT_EQ(Prefs::getInt("TotalCash"), 1000);
}

}  // namespace

// Registers the recording screen under its name with UIBaseScreen as its base, the link through
// which methods of a base class are found.
SKYWAY_REGISTER(RecordingScreen).base<UIBaseScreen>();
