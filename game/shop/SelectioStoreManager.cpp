/*
 * Runs a store of item categories in which currentItem is the selection that buying and equipping
 * work on. InitStoreManager opens a category and passes its items through InitItem, which fills
 * the detail widgets. Ownership is an integer preference stored under the item's own name, and
 * SetPurchasedButtonStatus turns it into buttons, lock image and price label. The buy button and
 * the pop-up's Yes both end in PurchaseItem, so the ownership and cash checks sit there.
 */
#include "game/shop/SelectioStoreManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/shop/PurchasingPopUp.h"
#include "game/shop/ShopCash.h"
#include "game/shop/StoreItem.h"
#include "game/state/PreferenceKeys.h"

using engine::Log;

SKYWAY_REGISTER(SelectioStoreManager)
    .method("InitStoreManager", &SelectioStoreManager::InitStoreManager)
    .method("PurchaseItem", &SelectioStoreManager::PurchaseItem)
    .method("PurchaseItemConfirmation", &SelectioStoreManager::PurchaseItemConfirmation)
    .method("equipeItem", &SelectioStoreManager::equipeItem);

namespace {

// Both strings are resolved at run time, so they must match the registered type and method names;
// the compiler cannot check them.
constexpr const char* kMissionManagerType = "CustomGameManager";
constexpr const char* kSetWeapon = "setWeapon";

void setShown(const engine::Ref<engine::GameObject>& g, bool on) {
  if (g) g->setActive(on);
}

// Buttons are components, so this overload switches the whole object that carries one.
void setShown(engine::Component* c, bool on) {
  if (c) c->gameObject().setActive(on);
}

// Gives null for an unset reference or an object without children, so callers test the result
// before touching the marker.
engine::GameObject* firstChild(const engine::Ref<engine::GameObject>& g) {
  return g && g->childCount() > 0 ? &g->child(0) : nullptr;
}

// The gameplay scene's mission manager, found by its registered type so the store needs no
// more of it than its setWeapon operation.
engine::Component* missionManager(engine::Engine& e) {
  const engine::TypeInfo* type = engine::TypeRegistry::instance().find(kMissionManagerType);
  if (!type) return nullptr;
  for (engine::Component* c : e.findObjectsOfType<engine::Component>()) {
    const engine::TypeInfo* of = engine::TypeRegistry::instance().of(*c);
    if (of && of->isA(*type)) return c;
  }
  return nullptr;
}

}  // namespace

void StoreMainItems::describe(engine::Fields& f) {
  f("name", name)("item", item)("subItems", subItems);
}

void SelectioStoreManager::describe(engine::Fields& f) {
  Component::describe(f);
  f("items", items)("ObjName", ObjName)("ObjHealth", ObjHealth)("ObjPrice", ObjPrice)(
      "currentItem", currentItem)("totalEarningShow", totalEarningShow)("itemName", itemName)(
      "itemPrice", itemPrice)("itemDamage", itemDamage)("itemAttackSpped", itemAttackSpped)(
      "itemImage", itemImage)("btn_Purchased", btn_Purchased)("btn_itemSelected",
                                                              btn_itemSelected)(
      "itemLockImage", itemLockImage)("itemSelectedBg", itemSelectedBg)(
      "purchaseDialogue", purchaseDialogue)("equiped_id", equiped_id);
}

void SelectioStoreManager::awake() {
  if (!btn_Purchased) return;
  engine::Ref<SelectioStoreManager> self(this);
  // The listener captures a Ref and tests it on each click instead of relying on a raw `this`.
  btn_Purchased->onClick.addListener([self] {
    if (self) self->PurchaseItem();
  });
}

void SelectioStoreManager::start() {
  InitStoreManager(0);
}

// Reading the stored cash every frame keeps the total current after a purchase, with no
// notification needed.
void SelectioStoreManager::update() {
  if (totalEarningShow)
    totalEarningShow->setText(std::to_string(engine::Prefs::getInt(PreferenceKeys::TotalCash)));
}

void SelectioStoreManager::InitStoreManager(int index) {
  // With no categories at all, even the call from start with index 0 ends here with a warning.
  if (index < 0 || static_cast<size_t>(index) >= items.size()) {
    Log::warning("SelectioStoreManager: no category " + std::to_string(index));
    return;
  }
  // Every category is first reset to tab visible, items hidden and marker off, and only then is
  // the chosen one opened. In this order an item listed in two categories still ends up visible.
  for (StoreMainItems& category : items) {
    setShown(category.item, true);
    for (auto& it : category.subItems) setShown(it.get(), false);
    if (engine::GameObject* marker = firstChild(category.item)) marker->setActive(false);
  }
  StoreMainItems& chosen = items[static_cast<size_t>(index)];
  if (engine::GameObject* marker = firstChild(chosen.item)) marker->setActive(true);
  for (auto& it : chosen.subItems) {
    if (!it) continue;
    if (it->gameObject().childCount() > 0) it->gameObject().child(0).setActive(false);
    it->gameObject().setActive(true);
    // Each call replaces currentItem, so after a category of three items the third is the one
    // selected.
    InitItem(it.get());
  }
}

void SelectioStoreManager::InitItem(StoreItem* item) {
  if (!item) return;
  // Must be set before SetPurchasedButtonStatus, which takes the price of an unowned item from
  // currentItem.
  currentItem = item;
  if (itemName) itemName->setText(item->itemName);
  if (itemPrice) itemPrice->setText(std::to_string(item->itemPrice));
  if (itemDamage) itemDamage->setValue(item->itemDamage);
  if (itemAttackSpped) itemAttackSpped->setValue(item->itemAttackSpped);
  if (itemImage && item->itemImage) itemImage->sprite = item->itemImage->sprite;
  SetPurchasedButtonStatus(item->itemName);
}

void SelectioStoreManager::SetPurchasedButtonStatus(const std::string& key) {
  // The key is checked first, so an unusable name shows as not owned without a preference being
  // read.
  const bool owned = ShopCash::isUsableKey(key) && engine::Prefs::getInt(key) == 1;
  setShown(btn_Purchased.get(), !owned);
  setShown(btn_itemSelected.get(), owned);
  setShown(itemLockImage, !owned);
  if (itemPrice)
    itemPrice->setText(owned ? kOwned
                             : (currentItem ? std::to_string(currentItem->itemPrice) : ""));
}

void SelectioStoreManager::PurchaseItem() {
  StoreItem* item = currentItem.get();
  if (!item || !item->isValid()) {
    Log::warning("SelectioStoreManager: no item to buy");
    return;
  }
  if (item->isOwned()) {  // bought already: never charged again
    InitItem(item);
    return;
  }
  // On a refusal nothing is stored and the dialog opens in warning mode.
  if (!ShopCash::pay(item->itemPrice, ShopCash::Rule::AtLeastPrice)) {
    showDialog(false);
    return;
  }
  engine::Prefs::setInt(item->itemName, 1);
  // Redraws the item now that its flag is 1, which swaps the buy button for the equip button and
  // the price for kOwned.
  InitItem(item);
}

void SelectioStoreManager::PurchaseItemConfirmation() {
  showDialog(true);
}

// Only a PurchasingPopUp can take the mode; a dialogue object without one is just activated.
void SelectioStoreManager::showDialog(bool purchase) {
  if (!purchaseDialogue) return;
  if (auto* popUp = purchaseDialogue->getComponent<PurchasingPopUp>())
    popUp->show(purchase);
  else
    purchaseDialogue->setActive(true);
}

void SelectioStoreManager::equipeItem() {
  StoreItem* item = currentItem.get();
  engine::Component* manager = missionManager(gameObject().engine());
  if (!manager) {
    // The menu's store has no player to hand the weapon to.
    Log::info("No mission manager: Item Not Equiped");
    return;
  }
  // Ownership is checked again here, and equiped_id keeps its earlier value when the item is not
  // owned.
  if (item && item->isOwned()) {
    equiped_id = item->equiped_id;
    manager->callMethod(kSetWeapon, equiped_id);
    Log::info("Item Equiped with Id : " + std::to_string(equiped_id));
  } else {
    Log::info("Item Not Purchased");
  }
  // Reached whether or not the item was owned, so the parent panel closes in both cases; the early
  // return without a mission manager leaves it open.
  if (engine::GameObject* panel = gameObject().parentObject()) panel->setActive(false);
}
