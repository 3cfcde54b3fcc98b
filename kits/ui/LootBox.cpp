/*
 * Runs a loot box from the button press to the payout. OpenBox() raises an event for whoever can
 * offer a video; ShowWatchVideoPanel() stores what to run if the player accepts, and WatchVideo()
 * runs it once. GiveGift() is a separate step that rolls the amounts, adds them to the saved
 * totals and shows them.
 */
#include "kits/ui/LootBox.h"

#include <algorithm>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"

SKYWAY_REGISTER_AS(ui::LootBox, "LootBox")
    .method("OpenBox", &ui::LootBox::OpenBox)
    .method("ShowNoVideoPanel", &ui::LootBox::ShowNoVideoPanel)
    .method("WatchVideo", &ui::LootBox::WatchVideo)
    .method("GiveGift", &ui::LootBox::GiveGift)
    .method("ClosePanels", &ui::LootBox::ClosePanels);

namespace ui {

engine::EngineLocal<engine::Event<>> LootBox::onOpenBox;

namespace {

void setShown(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->setActive(on);
}

int saturatingAdd(int a, int b) {
  // Added in a wider type because an int sum could overflow: 2147483647 plus 5 stays 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

}  // namespace

void LootBox::describe(engine::Fields& f) {
  Component::describe(f);
  f("boxButton", boxButton)("noVideoPanel", noVideoPanel)("watchVideoPanel", watchVideoPanel)(
      "watchButton", watchButton)("giftPanel", giftPanel)("giftText", giftText)("gifts", gifts);
}

void LootBox::awake() {
  Instance.claim(*this);
  // The listeners hold a Ref instead of a bare this, so a button that outlives the box does
  // nothing when pressed.
  engine::Ref<LootBox> self(this);
  if (boxButton)
    boxButton->onClick.addListener([self] {
      if (self) self->OpenBox();
    });
  if (watchButton)
    watchButton->onClick.addListener([self] {
      if (self) self->WatchVideo();
    });
}

void LootBox::onDestroy() {
  Instance.release(*this);
}

void LootBox::OpenBox() {
  engine::Event<>& event = onOpenBox.get(gameObject().engine());
  // Nobody can show a video for the box: say so rather than leave the press unanswered.
  if (!event.hasSubscribers()) {
    ShowNoVideoPanel();
    return;
  }
  event.raise();
}

void LootBox::ShowNoVideoPanel() {
  // Dropping the callback means a later WatchVideo() only hides its panel and runs nothing.
  watchCallback_ = nullptr;
  setShown(watchVideoPanel, false);
  setShown(noVideoPanel, true);
}

void LootBox::ShowWatchVideoPanel(std::function<void()> onWatch) {
  watchCallback_ = std::move(onWatch);
  setShown(noVideoPanel, false);
  setShown(watchVideoPanel, true);
}

void LootBox::WatchVideo() {
  // Taken before it runs, so a second press (or the callback itself) cannot run it again.
  std::function<void()> callback = std::move(watchCallback_);
  watchCallback_ = nullptr;
  setShown(watchVideoPanel, false);
  if (callback) callback();
}

void LootBox::GiveGift() {
  engine::Random& random = gameObject().engine().random();
  std::string shown;
  for (const LootBoxGift& gift : gifts) {
    if (gift.key.empty()) continue;
    // The bounds may be given in either order: 10 and 5 still roll from 5 to 10.
    const int lo = std::min(gift.minAmount, gift.maxAmount);
    const int hi = std::max(gift.minAmount, gift.maxAmount);
    const int amount = random.rangeInclusive(lo, hi);
    int value = saturatingAdd(engine::Prefs::getInt(gift.key), amount);
    // A saved total never goes below zero: 3 saved and a roll of -5 store 0.
    if (value <= 0) value = 0;
    engine::Prefs::setInt(gift.key, value);
    engine::Log::info("Loot box gift: " + std::to_string(amount) + " " + gift.key);
    if (!shown.empty()) shown += "\n";
    shown += "+" + std::to_string(amount) + " " + gift.key;
  }
  if (giftText) giftText->setText(shown);
  // The panel opens even when no gift had a key; its text is then empty.
  setShown(giftPanel, true);
}

void LootBox::ClosePanels() {
  watchCallback_ = nullptr;
  setShown(noVideoPanel, false);
  setShown(watchVideoPanel, false);
  setShown(giftPanel, false);
}

}  // namespace ui
