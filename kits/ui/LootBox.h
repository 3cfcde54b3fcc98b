#pragma once
// The loot-box screen: pressing the box raises the screen's "open box" event, and whoever
// listens decides what follows: the no-video panel when no video can pay for the box, or the
// watch-video panel whose watch button runs the callback it was given (which shows the video).
// A gift, once earned, adds a random amount to each preference key the scene names.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Event.h"
#include "engine/core/InstanceRef.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace ui {

// One gift the box holds: `key` gains a random whole amount from minAmount to maxAmount.
struct LootBoxGift {
  std::string key;
  int minAmount = 0;
  int maxAmount = 0;

  void describe(engine::Fields& f) {
    f("key", key)("minAmount", minAmount)("maxAmount", maxAmount);
  }
};

class LootBox : public engine::Component {
 public:
  engine::Ref<engine::Button> boxButton;          // the box; pressing it opens it
  engine::Ref<engine::GameObject> noVideoPanel;
  engine::Ref<engine::GameObject> watchVideoPanel;
  engine::Ref<engine::Button> watchButton;       // on the watch-video panel
  engine::Ref<engine::GameObject> giftPanel;     // shown with the gift's text
  engine::Ref<engine::Text> giftText;
  std::vector<LootBoxGift> gifts;

  // The engine's "open box" event, raised when the box is pressed.
  static engine::EngineLocal<engine::Event<>> onOpenBox;
  // The engine's loot-box screen, for those that answer the event.
  static inline engine::InstanceRef<LootBox> Instance;

  void describe(engine::Fields& f) override;
  void awake() override;
  void onDestroy() override;

  void OpenBox();
  void ShowNoVideoPanel();
  // The watch button runs `onWatch` once, then the panel closes.
  void ShowWatchVideoPanel(std::function<void()> onWatch);
  void WatchVideo();
  // Rolls every gift, adds it to its key (a result of 0 or less is stored as 0) and shows it.
  void GiveGift();
  void ClosePanels();

  bool hasWatchCallback() const { return static_cast<bool>(watchCallback_); }

 private:
  std::function<void()> watchCallback_;
};

}  // namespace ui
