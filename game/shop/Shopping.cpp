/*
 * Keeps a list of characters in step with the stored statuses, which decide who is owned and
 * selected. A rebuild reads the statuses, wires each entry's button or toggle, then passes the
 * stored selection to the name form of SelectPlayer, which rewrites the statuses and tells the
 * statistics hub. Buy buttons lead to BuyFromCash, which pays, selects and rebuilds; toggles lead
 * to the bool form of SelectPlayer, which finds the name and hands it on. The isPurchased flags
 * must be current before a selection, since it refuses unowned entries.
 */
#include "game/shop/Shopping.h"

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/shop/ShopCash.h"
#include "game/state/EventHandlers.h"
#include "game/state/PreferenceKeys.h"

using engine::Log;
using engine::Prefs;

// SelectPlayer is overloaded, so each cast picks one form, and the two are registered under
// different names.
SKYWAY_REGISTER(Shopping)
    .method("UpdatePlayerStore", &Shopping::UpdatePlayerStore)
    .method("BuyFromCash", &Shopping::BuyFromCash)
    .method("SelectPlayer", static_cast<void (Shopping::*)(std::string)>(&Shopping::SelectPlayer))
    .method("SelectPlayerToggle", static_cast<void (Shopping::*)(bool)>(&Shopping::SelectPlayer))
    .method("SwitchToggleShop", &Shopping::SwitchToggleShop)
    .method("SwitchToggle", &Shopping::SwitchToggle);

void PlayerItem::describe(engine::Fields& f) {
  f("Name", Name)("Description", Description)("CashValue", CashValue)("NameTxt", NameTxt)(
      "DescriptionTxt", DescriptionTxt)("CashValueTxt", CashValueTxt)("CashBtn", CashBtn)(
      "ProfileIcon", ProfileIcon)("ProfileSprite", ProfileSprite)("Selected", Selected)(
      "isPurchased", isPurchased);
}

void PlayerItem::UpdateUI() {
  if (NameTxt) NameTxt->setText(Name);
  if (DescriptionTxt) DescriptionTxt->setText(Description);
  if (CashValueTxt) CashValueTxt->setText(std::to_string(CashValue));
  if (ProfileIcon) ProfileIcon->sprite = ProfileSprite;
}

std::string PlayerItem::status() const {
  return Prefs::getString(PreferenceKeys::CharacterStatus(Name));
}

void Shopping::describe(engine::Fields& f) {
  Component::describe(f);
  f("isShop", isShop)("PlayerToggleGroup", PlayerToggleGroup)("Players", Players)(
      "isReady", isReady)("TextInfo", TextInfo);
}

void Shopping::start() {
  UpdatePlayerStore();
}

// Returns the first match, or null for an unknown name. The pointer refers into Players, so it
// must not be kept across a change to that vector.
PlayerItem* Shopping::find(const std::string& name) {
  for (PlayerItem& p : Players)
    if (p.Name == name) return &p;
  return nullptr;
}

void Shopping::setUpOwned(PlayerItem& item) {
  item.isPurchased = true;
  if (item.CashBtn) item.CashBtn->gameObject().setActive(false);
  if (!item.Selected) return;
  item.Selected->interactable = true;
  // Rebuilds run repeatedly on the same toggle. Without this clearing, listeners would pile up and
  // one click would select several times.
  item.Selected->onValueChanged.removeAllListeners();
  engine::Ref<Shopping> self(this);
  item.Selected->onValueChanged.addListener([self](bool on) {
    if (self) self->SelectPlayer(on);
  });
}

void Shopping::setUpUnowned(PlayerItem& item) {
  item.isPurchased = false;
  if (item.CashBtn) {
    item.CashBtn->onClick.removeAllListeners();
    engine::Ref<Shopping> self(this);
    // Price and name are captured as copies, so the listener holds no reference into Players. A
    // later price change reaches the button only at the next rebuild.
    item.CashBtn->onClick.addListener([self, value = item.CashValue, name = item.Name] {
      if (self) self->BuyFromCash(value, name);
    });
    item.CashBtn->gameObject().setActive(true);
  }
  if (item.Selected) {
    item.Selected->onValueChanged.removeAllListeners();
    item.Selected->interactable = false;
  }
}

// Every status is read before any entry is set up: selecting an entry rewrites the statuses of
// all of them, and it must see which of the later entries are owned.
void Shopping::UpdatePlayerStore() {
  rebuilding_ = true;
  std::vector<std::string> statuses;
  statuses.reserve(Players.size());
  for (PlayerItem& item : Players) {
    std::string s = item.status();
    // An absent key gets the first status written, while a stored empty text is left alone and
    // counts as an unrecognised status.
    if (s.empty() && !Prefs::hasKey(PreferenceKeys::CharacterStatus(item.Name))) {
      s = PlayerItem::kUnpurchased;
      Prefs::setString(PreferenceKeys::CharacterStatus(item.Name), s);
    }
    if (s == PlayerItem::kSelected || s == PlayerItem::kPurchased) item.isPurchased = true;
    if (s == PlayerItem::kUnpurchased) item.isPurchased = false;
    statuses.push_back(std::move(s));
  }
  std::string selected;
  for (size_t i = 0; i < Players.size(); ++i) {
    PlayerItem& item = Players[i];
    item.UpdateUI();
    if (PlayerToggleGroup && item.Selected) item.Selected->setGroup(PlayerToggleGroup.get());
    const std::string& s = statuses[i];
    if (s == PlayerItem::kSelected) {
      setUpOwned(item);
      if (item.Selected) item.Selected->setIsOnWithoutNotify(true);
      // The first stored selection wins. If two different names are stored as Selected, the call
      // after the loop turns the later one into Purchased.
      if (selected.empty()) selected = item.Name;
    } else if (s == PlayerItem::kPurchased) {
      setUpOwned(item);
      if (item.Selected) item.Selected->setIsOnWithoutNotify(false);
    } else if (s == PlayerItem::kUnpurchased) {
      setUpUnowned(item);
    }
    // Any other stored text keeps the entry's scene set-up.
    Log::info("Player : " + item.Name + " Status: " + s);
  }
  rebuilding_ = false;
  // Runs after the flag is cleared and all ownership flags are known. It notifies the hub on every
  // rebuild with a selection, even when the player has not changed.
  if (!selected.empty()) SelectPlayer(selected);
}

void Shopping::BuyFromCash(int Value, std::string itemName) {
  PlayerItem* item = find(itemName);
  if (!item) {
    Log::warning("Shopping: no character named " + itemName);
  } else if (item->isPurchased || item->status() == PlayerItem::kPurchased ||
             item->status() == PlayerItem::kSelected) {
    Log::info("Shopping: " + itemName + " is owned already");
  } else {
    if (Value != item->CashValue)
      Log::warning("Shopping: " + itemName + " costs " + std::to_string(item->CashValue) +
                   ", not " + std::to_string(Value));
    // The entry's own price is charged, not the Value passed in. At 550, a player with 550 is
    // refused and one with 600 keeps 50.
    if (ShopCash::pay(item->CashValue, ShopCash::Rule::MoreThanPrice)) {
      Prefs::setString(PreferenceKeys::CharacterStatus(itemName), PlayerItem::kPurchased);
      // Must precede SelectPlayer, which would otherwise reject the new purchase as not owned.
      item->isPurchased = true;
      Log::info("Item NAme : " + itemName);
      SelectPlayer(itemName);
    }
  }
  // The rebuild also runs after an unknown name, an owned item or a refused payment, so the
  // widgets return to the stored state.
  UpdatePlayerStore();
}

void Shopping::SelectPlayer(std::string pname) {
  // An unknown or unowned name returns before anything is written, so the previous selection stays
  // stored.
  PlayerItem* chosen = find(pname);
  if (!chosen || !chosen->isPurchased) {
    Log::warning("Shopping: cannot select " + pname + ", not owned");
    return;
  }
  for (PlayerItem& item : Players) {
    const std::string key = PreferenceKeys::CharacterStatus(item.Name);
    if (item.Name == pname) {
      Prefs::setString(key, PlayerItem::kSelected);
    } else if (item.isPurchased) {
      Prefs::setString(key, PlayerItem::kPurchased);
    } else {
      // Never downgrade an owned entry, whatever the in-memory flag says.
      const std::string s = item.status();
      if (s != PlayerItem::kPurchased && s != PlayerItem::kSelected)
        Prefs::setString(key, PlayerItem::kUnpurchased);
    }
  }
  EventHandlers::updatePlayer(pname);
}

// Only a toggle switched on selects; the ones the group switches off say nothing.
void Shopping::SelectPlayer(bool value) {
  // Toggle events that arrive during a rebuild are dropped, because statuses must not be rewritten
  // while entries are half set up.
  if (!value || rebuilding_) return;
  // The event carries no name, so the first owned entry whose toggle is on is taken as the choice.
  for (PlayerItem& item : Players)
    if (item.isPurchased && item.Selected && item.Selected->isOn()) {
      SelectPlayer(item.Name);
      return;
    }
}

void Shopping::SwitchToggleShop() {
  isShop = !isShop;
}

void Shopping::SwitchToggle() {
  isReady = !isReady;
}
