#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace {

// What the device saw; outlives the device, which the mixer owns and deletes.
struct Pulled {
  std::atomic<int> blocks{0};
  std::atomic<float> loudest{0};
};

// Stands in for a sound card: pulls 256-frame blocks on its own thread until closed.
class ThreadDevice : public engine::AudioDevice {
 public:
  explicit ThreadDevice(Pulled& pulled) : blocks(pulled.blocks), loudest(pulled.loudest) {}
  std::atomic<int>& blocks;
  std::atomic<float>& loudest;

  std::string name() const override { return "thread"; }
  int sampleRate() const override { return 48000; }
  bool pullsFromMixer() const override { return true; }
  bool open(engine::AudioMixer& mixer) override {
    running_ = true;
    thread_ = std::thread([this, &mixer] {
      std::vector<float> block(512);
      while (running_) {
        mixer.mix(block.data(), 256);
        float peak = 0;
        for (float v : block) peak = std::max(peak, std::fabs(v));
        if (peak > loudest) loudest = peak;
        ++blocks;
        std::this_thread::yield();
      }
    });
    return true;
  }
  void close() override {
    running_ = false;
    if (thread_.joinable()) thread_.join();
  }
  ~ThreadDevice() override { close(); }

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

TEST(ThreadedDevice, MainThreadSteersVoicesWhileTheDeviceMixes) {
  engine::Engine engine;
  auto& mixer = engine.service<engine::AudioMixer>();
  Pulled pulled;
  mixer.setDevice(std::make_unique<ThreadDevice>(pulled));
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 8; ++i) {
    auto* s = engine::GameObject::create("s")->addComponent<engine::AudioSource>();
    s->clip = engine::AudioClip::tone(200.0f + 50.0f * i, 0.05f);
    s->setVolume(0.1f);
    sources.push_back(s);
  }
  sources[0]->setLoop(true);  // one voice that never ends, so the device always hears it
  sources[0]->play();
  // Start, retune and stop voices from the main thread while the device pulls, until the
  // device has mixed a good number of blocks over at least 400 rounds. The device thread runs
  // on the machine's clock, so the wait for its blocks is limited in real time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (int round = 0;
       round < 400 || (pulled.blocks < 100 && std::chrono::steady_clock::now() < deadline);
       ++round) {
    auto* s = sources[1 + static_cast<size_t>(round) % (sources.size() - 1)];
    switch (round % 4) {
      case 0:
        s->play();
        break;
      case 1:
        s->setPitch(1.0f + 0.01f * static_cast<float>(round % 50));
        break;
      case 2:
        s->playOneShot(s->clip, 0.5f);
        break;
      case 3:
        if (round % 8 == 3) s->stop();
        break;
    }
    (void)s->isPlaying();
    engine.step(0.001f);
    std::this_thread::yield();
  }
  mixer.setDevice(nullptr);  // back to silent: the thread must be stopped before this returns
  const int after = pulled.blocks;
  EXPECT_GT(after, 0);
  EXPECT_GT(pulled.loudest.load(), 0.0f);
  EXPECT_LE(pulled.loudest.load(), 8 * 0.15f + 1e-3f);  // 8 voices and 8 one-shots at most
  engine.run(10, 0.01f);
  EXPECT_EQ(pulled.blocks, after);  // closed: nothing pulls any more
  EXPECT_EQ(mixer.device().name(), "silent");
}

}  // namespace
