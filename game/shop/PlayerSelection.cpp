/*
 * Drives a character carousel whose position is kept in currentIndex. start puts it on character 0
 * and marks that one owned; Next and Previous move it and call refresh for the buttons and price,
 * while update applies the skin and accessory every frame. Buy only decides which panel to open,
 * and BuyYes takes the cash and stores the unlock flag. lastOwned_ follows the owned characters
 * shown, which gives onDisable a skin to restore.
 */
#include "game/shop/PlayerSelection.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/shop/ShopCash.h"
#include "game/state/PreferenceKeys.h"

using engine::Prefs;

SKYWAY_REGISTER(PlayerSelection)
    .method("Next", &PlayerSelection::Next)
    .method("Previous", &PlayerSelection::Previous)
    .method("Buy", &PlayerSelection::Buy)
    .method("BuyYes", &PlayerSelection::BuyYes)
    .method("BuyNo", &PlayerSelection::BuyNo)
    .method("DontBuyInApp", &PlayerSelection::DontBuyInApp)
    .method("Play", &PlayerSelection::Play);

// The single definition of the static member; the value itself is picked by engine, so methods
// reach it through their own game object's engine.
engine::EngineLocal<int> PlayerSelection::currentIndex;

namespace {

void setShown(const engine::Ref<engine::GameObject>& g, bool shown) {
  if (g) g->setActive(shown);
}

}  // namespace

void PlayerSelection::describe(engine::Fields& f) {
  Component::describe(f);
  f("buyBtn", buyBtn)("selectBtn", selectBtn)("playerTexture", playerTexture)(
      "playerMaterial", playerMaterial)("PlayerAccessories", PlayerAccessories)("Prices", Prices)(
      "PriceImage", PriceImage)("PriceText", PriceText)("BuyConfirmation", BuyConfirmation)(
      "InsuffecientcoinsPanel", InsuffecientcoinsPanel);
}

bool PlayerSelection::isUnlocked(int index) {
  return Prefs::getInt(PreferenceKeys::UnlockPlayer(index)) == 1;
}

void PlayerSelection::start() {
  currentIndex.get(gameObject().engine()) = 0;
  Prefs::setInt(PreferenceKeys::UnlockPlayer(0), 1);  // the first character is always owned
  lastOwned_ = 0;
  dress(0);
  // Character 0's flag is already stored here, so refresh finds it owned and shows the select
  // button instead of the buy button.
  refresh();
}

void PlayerSelection::dress(int index) {
  // Without a material, or without a skin for this index, the material keeps the look it had.
  if (!playerMaterial || index < 0 || static_cast<size_t>(index) >= playerTexture.size()) return;
  // The skin carries the colours; an untinted material shows them as drawn.
  playerMaterial->material.mainTexture = playerTexture[static_cast<size_t>(index)];
  playerMaterial->material.color = engine::Color{1, 1, 1, 1};
}

void PlayerSelection::update() {
  const int i = currentIndex.get(gameObject().engine());
  if (i < 0) return;
  // Checked every frame, so a character bought while on show becomes the one to restore at the
  // next update, without BuyYes touching lastOwned_.
  if (isUnlocked(i)) lastOwned_ = i;
  dress(i);
  if (static_cast<size_t>(i) < PlayerAccessories.size())
    setShown(PlayerAccessories[static_cast<size_t>(i)], true);
}

void PlayerSelection::onDisable() {
  dress(lastOwned_);
}

// Callers treat a negative price as not for sale. With two entries in Prices, character 2 gives
// -1: refresh shows "$-" and Buy does nothing.
int PlayerSelection::currentPrice() const {
  const int i = currentIndex.get(gameObject().engine());
  if (i < 0 || static_cast<size_t>(i) >= Prices.size()) return -1;
  return Prices[static_cast<size_t>(i)];
}

void PlayerSelection::refresh() {
  const int i = currentIndex.get(gameObject().engine());
  if (isUnlocked(i)) {
    setShown(buyBtn, false);
    setShown(PriceImage, false);
    setShown(selectBtn, true);
  } else {
    setShown(buyBtn, true);
    setShown(PriceImage, true);
    const int price = currentPrice();
    if (PriceText) PriceText->setText(price < 0 ? "$-" : "$" + std::to_string(price));
    setShown(selectBtn, false);
  }
}

// Hides slots 0 to `last`, not just the current one, and stops early when there are fewer
// accessories than characters. Next and Previous call it before moving the index; update then
// shows the new character's accessory.
void PlayerSelection::hideAccessoriesUpTo(int last) {
  for (int k = 0; k <= last && static_cast<size_t>(k) < PlayerAccessories.size(); ++k)
    setShown(PlayerAccessories[static_cast<size_t>(k)], false);
}

void PlayerSelection::Next() {
  // A reference, so assigning to i moves the stored index itself, which refresh then reads back.
  int& i = currentIndex.get(gameObject().engine());
  if (i < 0) {
    i += 1;
  } else {
    hideAccessoriesUpTo(i);
    // The cycle runs 0, 1, 2, 0: at 2 the test 2 < 2 fails and the index returns to 0.
    i = i < kCharacterCount - 1 ? i + 1 : 0;
  }
  refresh();
}

void PlayerSelection::Previous() {
  int& i = currentIndex.get(gameObject().engine());
  if (i < 0) {
    i = kCharacterCount - 1;
  } else {
    hideAccessoriesUpTo(i);
    // From 0 this wraps to 2; from 2 it goes to 1.
    i = i <= 0 ? kCharacterCount - 1 : i - 1;
  }
  refresh();
}

// Spends nothing: it opens either the confirmation or the panel for too little cash.
void PlayerSelection::Buy() {
  const int i = currentIndex.get(gameObject().engine());
  const int price = currentPrice();
  if (isUnlocked(i) || price < 0) return;  // owned already, or not for sale
  if (ShopCash::canAfford(price, ShopCash::Rule::AtLeastPrice))
    setShown(BuyConfirmation, true);
  else
    setShown(InsuffecientcoinsPanel, true);
}

// Checks again before paying: the confirmation may have been left open while the cash changed
// or the character was bought, and a second Yes must not charge twice.
void PlayerSelection::BuyYes() {
  setShown(BuyConfirmation, false);
  const int i = currentIndex.get(gameObject().engine());
  const int price = currentPrice();
  if (isUnlocked(i) || price < 0) {
    refresh();
    return;
  }
  if (!ShopCash::pay(price, ShopCash::Rule::AtLeastPrice)) {
    engine::Log::info("Not enough cash for character " + std::to_string(i));
    setShown(InsuffecientcoinsPanel, true);
    return;
  }
  // Written only after pay succeeded, so a refused payment leaves the character locked.
  Prefs::setInt(PreferenceKeys::UnlockPlayer(i), 1);
  setShown(buyBtn, false);
  setShown(PriceImage, false);
  setShown(selectBtn, true);
}

void PlayerSelection::BuyNo() {
  setShown(BuyConfirmation, false);
}

void PlayerSelection::DontBuyInApp() {
  setShown(InsuffecientcoinsPanel, false);
}

void PlayerSelection::Play() {}
