/*
 * Runs a list-style shop in which picking a good and buying it are separate steps. The choose
 * methods fill the detail widgets and record the good in the itemPublic fields; unLockItem later
 * passes those three values to unlockWithParam. Ownership is an integer preference equal to 1,
 * named from key and index, and cash is taken through ShopCash::pay. updatePram redraws the price
 * label and the start button from that stored flag, after a choice as well as after a purchase.
 */
#include "game/shop/ItemListController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/prefs/Prefs.h"
#include "game/shop/PurchasingPopUp.h"
#include "game/shop/ShopCash.h"
#include "game/state/PreferenceKeys.h"

using engine::Log;

SKYWAY_REGISTER(ItemListController)
    .method("chooseItem", &ItemListController::chooseItem)
    .method("chooseWeaponItem", &ItemListController::chooseWeaponItem)
    .method("updatePram", &ItemListController::updatePram)
    .method("buyConfirmation", &ItemListController::buyConfirmation)
    .method("unLockItem", &ItemListController::unLockItem)
    .method("unlockWithParam", &ItemListController::unlockWithParam)
    .method("listItemButtonOn", &ItemListController::listItemButtonOn);

namespace {

// An unassigned label is skipped, so a panel may leave out widgets it does not need.
void setText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (t) t->setText(s);
}

void setValue(const engine::Ref<engine::Slider>& s, float v) {
  if (s) s->setValue(v);
}

// With three entries, 0 to 2 pass while -1 and 3 fail; on an empty list every index fails.
template <class List>
bool inRange(const List& list, int index) {
  return index >= 0 && static_cast<size_t>(index) < list.size();
}

}  // namespace

void ItemListController::describe(engine::Fields& f) {
  Component::describe(f);
  f("meleeWeaponType", meleeWeaponType)("gameWeaponType", gameWeaponType)(
      "subItemsPanel", subItemsPanel)("selectedWeaponName", selectedWeaponName)(
      "selectedWeaponHealth", selectedWeaponHealth)("selectedWeaponDescription",
                                                    selectedWeaponDescription)(
      "selectedWeaponPrice", selectedWeaponPrice)("itemPrice", itemPrice)(
      "selectedDamage", selectedDamage)("selectedAttack", selectedAttack)("isMelee", isMelee)(
      "isWeapon", isWeapon)("isMan", isMan)("start", start)(
      "purchaseConfirmation", purchaseConfirmation)("itemPublicIndex", itemPublicIndex)(
      "itemPublicKey", itemPublicKey)("itemPublicPrice", itemPublicPrice);
}

// Only the exact value 1 counts as owned, which is the value unlockWithParam writes.
bool ItemListController::isUnlocked(const std::string& key, int index) {
  return engine::Prefs::getInt(PreferenceKeys::ListItem(key, index)) == 1;
}

// Every kind shows the melee list's entry: the gun and character lists share its values.
void ItemListController::chooseItem(int index) {
  if (!inRange(meleeWeaponType, index)) {
    Log::warning("ItemListController: no item " + std::to_string(index));
    return;
  }
  const Korm::GameMeleeWeaponType& good = meleeWeaponType[static_cast<size_t>(index)];
  // The flags are tested in the order melee, weapon, man, so with isMelee and isMan both set the
  // melee key wins.
  const char* key = isMelee ? kMeleeKey : isWeapon ? kWeaponKey : isMan ? kManKey : nullptr;
  if (key) {
    itemPublicKey = key;
    itemPublicPrice = good.meleeWeapon_price;
  }
  setText(selectedWeaponName, good.meleeWeapon_name);
  setValue(selectedDamage, good.meleeWeapon_health);
  setValue(selectedAttack, static_cast<float>(good.meleeWeapon_attackSpeed));
  setText(selectedWeaponPrice, std::to_string(good.meleeWeapon_price));
  // Runs last, because for an owned good it replaces the price just written with kEquiped.
  updatePram(index, itemPublicPrice);
}

// Sets the key, index and price that unLockItem buys, so the gun on show is the gun bought.
void ItemListController::chooseWeaponItem(int index) {
  if (!inRange(gameWeaponType, index)) {
    Log::warning("ItemListController: no weapon " + std::to_string(index));
    return;
  }
  const Korm::GameWeaponType& good = gameWeaponType[static_cast<size_t>(index)];
  itemPublicKey = kWeaponKey;
  itemPublicIndex = index;
  itemPublicPrice = good.weapon_price;
  setText(selectedWeaponName, good.weapon_name);
  setText(selectedWeaponHealth, engine::TextFormat::pattern(good.weapon_health, "0.######"));
  setText(selectedWeaponDescription, good.description);
  setText(selectedWeaponPrice, std::to_string(good.weapon_price));
  // updatePram rewrites only selectedWeaponPrice, so this second label keeps the number even for
  // an owned gun.
  setText(itemPrice, std::to_string(good.weapon_price));
  updatePram(index, good.weapon_price);
}

// Looks up ownership under itemPublicKey, so the key has to be set before this is called. An empty
// key counts as not owned, without a lookup.
void ItemListController::updatePram(int index, int currentPrice) {
  itemPublicIndex = index;
  const bool owned = !itemPublicKey.empty() && isUnlocked(itemPublicKey, index);
  setText(selectedWeaponPrice, owned ? kEquiped : std::to_string(currentPrice));
  if (start) start->gameObject().setActive(owned);
}

void ItemListController::buyConfirmation() {
  if (purchaseConfirmation) purchaseConfirmation->setActive(true);
}

void ItemListController::unLockItem() {
  unlockWithParam(itemPublicKey, itemPublicIndex, itemPublicPrice);
}

// The mode reaches the dialog only through a PurchasingPopUp; an object without one is simply
// activated, whatever `purchase` says.
void ItemListController::showConfirmation(bool purchase) {
  if (!purchaseConfirmation) return;
  if (auto* popUp = purchaseConfirmation->getComponent<PurchasingPopUp>())
    popUp->show(purchase);
  else
    purchaseConfirmation->setActive(true);
}

// Ownership is tested before payment, so pressing again on an owned good charges nothing, and the
// flag is written only after pay returns true. The int itemPrice here hides the Text field of the
// same name.
void ItemListController::unlockWithParam(std::string itemKey, int itemIndex, int itemPrice) {
  if (itemKey.empty() || itemIndex < 0 || itemPrice < 0) {
    Log::warning("ItemListController: nothing on show to unlock");
    return;
  }
  if (isUnlocked(itemKey, itemIndex)) {
    showConfirmation(true);
    Log::info("is Equiped");
    return;
  }
  // This store pays by MoreThanPrice, while the character carousel and the tabbed store use
  // AtLeastPrice.
  if (!ShopCash::pay(itemPrice, ShopCash::Rule::MoreThanPrice)) {
    showConfirmation(false);
    Log::info("Not Enough cash");
    return;
  }
  engine::Prefs::setInt(PreferenceKeys::ListItem(itemKey, itemIndex), 1);
  // The flag is stored by now, so for the good on show this call switches the label to kEquiped
  // and shows the start button.
  updatePram(itemIndex, itemPrice);
}

void ItemListController::listItemButtonOn(int) {}
