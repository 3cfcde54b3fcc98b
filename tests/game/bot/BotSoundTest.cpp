// What the game sounds like while the bot plays it: the gameplay scene file with its real
// clips, a recording device in place of a sound card, and the sound settings as the menu leaves
// them. Voices are counted per clip: those started, and those heard (started with their group on
// and not muted). Switching effects or music off silences them without changing the game.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/io/JsonSceneBuilder.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/bot/Bot.h"
#include "game/bot/BotRunner.h"
#include "game/bot/BotTaskRegistry.h"
#include "tests/game/GameplaySceneSetup.h"

namespace {

struct SoundRun {
  bool succeeded = false;
  std::map<std::string, engine::AudioMixer::StartCounts> counts;
  float peak = 0, rms = 0;
  double seconds = 0;

  int heard(const std::string& clip) const {
    auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second.heard;
  }
  int started(const std::string& clip) const {
    auto it = counts.find(clip);
    return it == counts.end() ? 0 : it->second.started;
  }
};

bool isMusic(const std::string& clip) {
  return clip.rfind("proc:music_", 0) == 0;
}

SoundRun play(const std::string& task, int sounds, int musics) {
  engine::ScopedPrefStore store{std::make_unique<engine::MemoryPrefStore>()};
  engine::Prefs::setInt("PlaySounds", sounds);
  engine::Prefs::setInt("PlayMusics", musics);
  engine::Engine e;
  skyway_test::addGameplayServices(e);
  auto owned = std::make_unique<engine::RecordingAudioDevice>(22050, 900);
  engine::RecordingAudioDevice* device = owned.get();
  e.service<engine::AudioMixer>().setDevice(std::move(owned));
  e.sceneManager().setBuildList({{2, "gameplay"}});
  auto builder = std::make_shared<engine::JsonSceneBuilder>(skyway_test::contentRoot());
  e.sceneManager().setBuilder(builder);
  SoundRun r;
  if (!e.sceneManager().loadSceneImmediately("gameplay")) {
    ADD_FAILURE() << builder->lastError();
    return r;
  }
  bot::Bot player(e);
  auto t = bot::BotTaskRegistry::instance().find(task)->make({""});
  const auto result = bot::BotRunner::run(e, player, *t, task);
  r.succeeded = result.succeeded;
  EXPECT_TRUE(result.succeeded) << result.reason;
  r.counts = e.service<engine::AudioMixer>().startCounts();
  r.peak = device->peak();
  r.rms = device->rms();
  r.seconds = device->seconds();
  for (float v : device->samples())
    if (!std::isfinite(v)) {
      ADD_FAILURE() << "a sample that is not a number";
      break;
    }
  return r;
}

// The fight takes a while: each setting is played once and shared by the tests that read it.
const SoundRun& fight(int sounds, int musics) {
  static std::map<std::pair<int, int>, SoundRun> runs;
  auto key = std::make_pair(sounds, musics);
  if (auto it = runs.find(key); it != runs.end()) return it->second;
  return runs.emplace(key, play("fight", sounds, musics)).first->second;
}

void print(const std::string& title, const SoundRun& r) {
  std::printf("%s: %.1f s recorded, peak %.3f, rms %.4f\n", title.c_str(), r.seconds, r.peak,
              r.rms);
  for (const auto& [clip, c] : r.counts)
    std::printf("  %-24s started %4d  heard %4d\n", clip.empty() ? "(made in code)" : clip.c_str(),
                c.started, c.heard);
}

TEST(BotSound, AFightSoundsItsShotsStepsAndMusic) {
  const SoundRun& on = fight(1, 1);
  print("fight, sound and music on", on);
  ASSERT_TRUE(on.succeeded);
  EXPECT_GT(on.heard("proc:gunshot"), 5) << "the player's pistol and the enemies' guns";
  EXPECT_GT(on.heard("proc:footstep"), 5);
  EXPECT_EQ(on.heard("proc:music_gameplay"), 1) << "one music loop, started once";
  // Heard, and kept within full scale however many voices met.
  EXPECT_GT(on.peak, 0.1f);
  EXPECT_LE(on.peak, 1.0f);
  EXPECT_GT(on.rms, 0.01f);
}

TEST(BotSound, EffectsOffSilencesEveryEffectButKeepsTheMusicAndTheGame) {
  const SoundRun& on = fight(1, 1);
  const SoundRun& off = fight(0, 1);
  print("fight, sound off, music on", off);
  ASSERT_TRUE(off.succeeded);
  int effectsStarted = 0;
  for (const auto& [clip, c] : off.counts) {
    if (isMusic(clip)) continue;
    SCOPED_TRACE(clip);
    EXPECT_EQ(c.heard, 0);
    effectsStarted += c.started;
  }
  // The sounds still start, unheard: the game goes on as it does with sound on.
  EXPECT_GT(off.started("proc:gunshot"), 5);
  EXPECT_GT(effectsStarted, 10);
  EXPECT_EQ(off.heard("proc:music_gameplay"), 1);
  EXPECT_GT(off.peak, 0.01f) << "the music plays on";
  EXPECT_LT(off.peak, on.peak);
}

TEST(BotSound, BothOffLeaveSilence) {
  const SoundRun& quiet = fight(0, 0);
  print("fight, sound and music off", quiet);
  ASSERT_TRUE(quiet.succeeded);
  EXPECT_GT(quiet.seconds, 1.0);
  EXPECT_EQ(quiet.peak, 0.0f);
  for (const auto& [clip, c] : quiet.counts) {
    SCOPED_TRACE(clip);
    EXPECT_EQ(c.heard, 0);
  }
  EXPECT_GT(quiet.started("proc:gunshot"), 0);
}

TEST(BotSound, ADriveSoundsTheDoorsAndTheEngine) {
  const SoundRun on = play("drive", 1, 1);
  print("drive, sound and music on", on);
  ASSERT_TRUE(on.succeeded);
  EXPECT_GE(on.heard("proc:door_open"), 1);
  EXPECT_GE(on.heard("proc:door_close"), 1);
  EXPECT_GE(on.heard("proc:engine") + on.heard("proc:engine_heavy") + on.heard("proc:engine_bike"),
            1);
}

}  // namespace
