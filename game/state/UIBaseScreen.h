#pragma once
// The base of the menu screens that follow the player statistics: while enabled it listens to
// the statistics hub's five events through overridable handlers, and it offers the settings and
// video operations the screens' buttons call.

#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Scene;
class SceneManager;
}  // namespace engine

class UIBaseScreen : public engine::Component {
 public:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void start() override;

  // Statistics handlers, empty here; screens override the ones they show.
  virtual void PlayerCashUpdated(int PlayerCash);
  virtual void PlayerInfo(std::string PlayerName);
  virtual void PlayerGameTime(float GameTime);
  virtual void CiviliansKills(int CivilianKills);
  virtual void GangsterKills(int GangsterKills);

  void AddCash(int valueToAdd);
  // A scene has finished loading: adds the time since that load to the play time.
  void OnSceneLoaded(int levelNo);
  void PlayGame();
  void WatchVideo();
  void ShareGame();
  void ChangeSoundSettings(bool Change);
  void ChangeMusicSettings(bool Change);

 private:
  void unsubscribeAll();

  std::array<engine::SubscriptionId, 5> statSubscriptions_{};
  engine::SubscriptionId sceneSubscription_ = 0;
  engine::SceneManager* sceneManager_ = nullptr;
};
