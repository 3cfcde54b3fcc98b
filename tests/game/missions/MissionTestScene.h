#pragma once
// A small gameplay scene built in code for the mission tests: the nine missions' objects, start
// and end triggers, vehicles and spawn points, the manager's panels and texts, a player and a
// mission point, wired the way the gameplay scene file wires them. Time is stepped, never
// waited for.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "kits/ads/AdSdk.h"

namespace missionstest {

constexpr float kFrame = 0.02f;  // one physics step per frame

// Loads nothing: each build-list entry opens as an empty scene, so scene changes can be seen.
class EmptyScenes : public engine::SceneBuilder {
 public:
  std::unique_ptr<engine::PreparedScene> prepare(const std::string&, std::atomic<float>&,
                                                 std::string&) override {
    return std::make_unique<engine::PreparedScene>();
  }
  void build(engine::Scene&, engine::PreparedScene&) override {}
};

// Preferences in memory for the test's lifetime, installed before the engine exists.
struct MemoryPrefs {
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
};

class MissionScene : private MemoryPrefs {
 public:
  MissionScene();

  // Builds the scene with "CurrentMission" stored as `stored` (left absent when empty) and
  // runs `wire` while fields can still be set; everything wakes when build returns.
  struct Options {
    std::optional<int> stored = 0;
    int missionCount = 9;
    bool withAds = false;
    bool withMissionPoint = true;
    std::function<void(MissionScene&)> wire;
  };
  void build(Options options);
  void build() { build(Options{}); }

  void frames(int n);
  void seconds(double s);
  // Interstitial show requests seen by the advert SDK so far (needs withAds).
  int interstitials() const { return interstitials_; }

  engine::GameObject* make(const std::string& name, bool active = true,
                           engine::GameObject* parent = nullptr);
  engine::Text* text(const std::string& name, engine::GameObject* parent = nullptr);

  engine::Engine engine;
  engine::LogCapture log;
  CustomGameManager* manager = nullptr;
  MissionPoint* point = nullptr;
  engine::GameObject* player = nullptr;
  engine::GameObject *showHide = nullptr, *offer = nullptr, *pause = nullptr,
                     *completed = nullptr, *failed = nullptr, *loading = nullptr,
                     *counter = nullptr, *actionBtn = nullptr, *arrested = nullptr;
  engine::Text *coins = nullptr, *reward = nullptr, *timeLeft = nullptr, *checkText = nullptr;
  std::vector<engine::GameObject*> objects, starts, ends, vehicles, spawns;
  std::vector<int> cash = {100, 150, 200, 250, 300, 350, 400, 450, 500};

 private:
  int interstitials_ = 0;
};

}  // namespace missionstest
