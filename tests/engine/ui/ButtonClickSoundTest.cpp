// A button's click sound: heard on each click that goes through, not on a disabled button, and
// still heard when the click closes the panel the button sits on.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"

namespace {

TEST(ButtonClickSound, EachClickThatGoesThroughIsHeardToItsEnd) {
  engine::Engine e;
  auto& mixer = e.addService<engine::AudioMixer>();
  engine::GameObject* panel = engine::GameObject::create("Panel");
  auto* button = panel->addComponent<engine::Button>();
  button->clickSound = engine::AudioClip::tone(1000.0f, 0.05f);
  button->clickSound->setPath("click");
  int clicks = 0;
  button->onClick.addListener([&] {
    ++clicks;
    panel->setActive(false);  // the button closes its own panel
  });

  button->press();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(mixer.voiceCount(), 1u) << "closing the panel does not cut the click";
  e.step(0.02f);
  EXPECT_EQ(mixer.voiceCount(), 1u);
  e.step(0.04f);
  EXPECT_EQ(mixer.voiceCount(), 0u) << "gone once the 50 ms click has played";

  panel->setActive(true);
  button->interactable = false;
  button->press();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(mixer.startCounts().at("click").started, 1) << "a disabled button makes no sound";

  // A button without a sound clicks silently.
  button->interactable = true;
  button->clickSound = nullptr;
  button->press();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(mixer.startCounts().at("click").started, 1);
}

}  // namespace
