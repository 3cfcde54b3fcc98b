/*
 * Connects a menu screen to the statistics events and to scene loading for as long as it is
 * enabled. onEnable() subscribes and keeps the ids; onDisable() and onDestroy() both hand them
 * back through unsubscribeAll(). The subscribed lambdas hold a bare `this`, so they must be gone
 * before the component is, and a screen that overrides one of these three methods has to call the
 * base version. The button operations stand apart from this: they log, store a setting or ask for
 * a rewarded ad.
 */
#include "game/state/UIBaseScreen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/ads/AdsManager.h"
#include "game/state/Constants.h"
#include "game/state/EventHandlers.h"
#include "game/state/PreferenceKeys.h"

using engine::Log;
using engine::Prefs;

SKYWAY_REGISTER(UIBaseScreen)
    .method("AddCash", &UIBaseScreen::AddCash)
    .method("PlayGame", &UIBaseScreen::PlayGame)
    .method("WatchVideo", &UIBaseScreen::WatchVideo)
    .method("ShareGame", &UIBaseScreen::ShareGame)
    .method("ChangeSoundSettings", &UIBaseScreen::ChangeSoundSettings)
    .method("ChangeMusicSettings", &UIBaseScreen::ChangeMusicSettings);

namespace {
const char* trueFalse(bool b) {
  return b ? "True" : "False";
}
}  // namespace

void UIBaseScreen::onEnable() {
  engine::Engine& e = gameObject().engine();
  // The handlers are virtual, so the lambdas dispatch to the screen's overrides.
  statSubscriptions_ = {
      EventHandlers::OnCashUpdated.get(e).subscribe([this](int v) { PlayerCashUpdated(v); }, this),
      EventHandlers::OnPlayerChanged.get(e).subscribe(
          [this](std::string v) { PlayerInfo(std::move(v)); }, this),
      EventHandlers::OnGameTimeUpdated.get(e).subscribe([this](float v) { PlayerGameTime(v); },
                                                        this),
      EventHandlers::OnKillsUpdatedCivilians.get(e).subscribe([this](int v) { CiviliansKills(v); },
                                                              this),
      EventHandlers::OnKillsUpdatedGangster.get(e).subscribe([this](int v) { GangsterKills(v); },
                                                             this),
  };
  // The manager is remembered so that unsubscribeAll() goes back to the same one that issued the
  // id.
  sceneManager_ = &e.sceneManager();
  sceneSubscription_ = sceneManager_->sceneLoaded.subscribe(
      [this](engine::Scene& scene) { OnSceneLoaded(scene.buildIndex()); }, this);
  // Only missing keys are filled in, so a stored 0, music switched off by the player, survives the
  // opening of a screen.
  if (!Prefs::hasKey(PreferenceKeys::PlayMusics)) Prefs::setInt(PreferenceKeys::PlayMusics, 1);
  if (!Prefs::hasKey(PreferenceKeys::PlaySounds)) Prefs::setInt(PreferenceKeys::PlaySounds, 1);
}

void UIBaseScreen::onDisable() {
  unsubscribeAll();
}

void UIBaseScreen::onDestroy() {
  unsubscribeAll();
}

void UIBaseScreen::unsubscribeAll() {
  engine::Engine& e = gameObject().engine();
  // The indexes follow the order of the list in onEnable(): 0 cash, 1 player, 2 game time, 3
  // civilians, 4 gangsters. Reordering one side alone would hand an id to the wrong event.
  EventHandlers::OnCashUpdated.get(e).unsubscribe(statSubscriptions_[0]);
  EventHandlers::OnPlayerChanged.get(e).unsubscribe(statSubscriptions_[1]);
  EventHandlers::OnGameTimeUpdated.get(e).unsubscribe(statSubscriptions_[2]);
  EventHandlers::OnKillsUpdatedCivilians.get(e).unsubscribe(statSubscriptions_[3]);
  EventHandlers::OnKillsUpdatedGangster.get(e).unsubscribe(statSubscriptions_[4]);
  // Cleared so that a second call, such as onDestroy() after onDisable(), does not hand in ids
  // that were already given back.
  statSubscriptions_ = {};
  // The pointer is null before the first onEnable() and after an earlier call, so the scene
  // manager is left alone in both cases.
  if (sceneManager_ && sceneSubscription_ != 0)
    sceneManager_->sceneLoaded.unsubscribe(sceneSubscription_);
  sceneSubscription_ = 0;
  sceneManager_ = nullptr;
}

void UIBaseScreen::start() {
  Log::info("This is Parent");
}

// Empty bodies instead of pure virtuals let a screen such as Settings exist without overriding any
// handler.
void UIBaseScreen::PlayerCashUpdated(int) {}
void UIBaseScreen::PlayerInfo(std::string) {}
void UIBaseScreen::PlayerGameTime(float) {}
void UIBaseScreen::CiviliansKills(int) {}
void UIBaseScreen::GangsterKills(int) {}

void UIBaseScreen::AddCash(int) {
  Log::info("adding cash");
}

void UIBaseScreen::OnSceneLoaded(int levelNo) {
  const float seconds = engine::Time::timeSinceLevelLoad();
  EventHandlers::UpdateGameTime(seconds);
  Log::info("Level: " + std::to_string(levelNo) +
            " GameTime: " + engine::TextFormat::pattern(seconds, "00.00"));
}

void UIBaseScreen::PlayGame() {
  if (!EventHandlers::getPlayerSelected().empty()) Log::info("playing game");
}

void UIBaseScreen::WatchVideo() {
  Log::info("watching video");
  AdsManager* ads = AdsManager::Instance.get(gameObject().engine());
  // With no ads manager in this engine, or no rewarded video ready, the button does nothing beyond
  // the log line.
  if (!ads || !ads->HasRewardedVideo()) return;
  // The callback captures nothing, so it does not depend on this screen still existing when the
  // ads manager runs it.
  ads->ShowRewardedAd([] { Constants::SetTotalCash(200); });
}

void UIBaseScreen::ShareGame() {
  Log::info("sharing game");
}

// Settings also routes its toggle here: when its start() sets the toggle from the store, a
// resulting change event writes the same 0 or 1 back.
void UIBaseScreen::ChangeSoundSettings(bool Change) {
  Log::info(std::string("Sounds: ") + trueFalse(Change));
  // The effects gate in SoundSettings reads this key, so storing it is all the mixer needs.
  Prefs::setInt(PreferenceKeys::PlaySounds, Change ? 1 : 0);
}

void UIBaseScreen::ChangeMusicSettings(bool Change) {
  Log::info(std::string("Musics: ") + trueFalse(Change));
  Prefs::setInt(PreferenceKeys::PlayMusics, Change ? 1 : 0);
}
