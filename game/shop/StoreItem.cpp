/*
 * Links an item's button to the store manager: a click passes the whole item to InitItem, and
 * ownership is read from the preferences on each query.
 */
#include "game/shop/StoreItem.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/shop/SelectioStoreManager.h"
#include "game/shop/ShopCash.h"

SKYWAY_REGISTER(StoreItem).method("OnItem", &StoreItem::OnItem);

void StoreItem::describe(engine::Fields& f) {
  Component::describe(f);
  f("itemName", itemName)("itemDamage", itemDamage)("itemAttackSpped", itemAttackSpped)(
      "itemPrice", itemPrice)("itemImage", itemImage)("myManager", myManager)(
      "btn_StoreItem", btn_StoreItem)("equiped_id", equiped_id);
}

void StoreItem::awake() {
  // An invalid item is only reported; its button is still wired, so code that sells items has to
  // ask isValid itself.
  if (!isValid())
    engine::Log::error("StoreItem: the name \"" + itemName +
                       "\" cannot be an item: it is empty or a preference the game keeps");
  myManager = gameObject().engine().findObjectOfType<SelectioStoreManager>(true);
  btn_StoreItem = getComponent<engine::Button>();
  if (!btn_StoreItem) return;
  engine::Ref<StoreItem> self(this);
  btn_StoreItem->onClick.addListener([self] {
    if (self) self->OnItem();
  });
}

void StoreItem::OnItem() {
  if (myManager) myManager->InitItem(this);
}

bool StoreItem::isValid() const {
  return ShopCash::isUsableKey(itemName) && itemPrice >= 0;
}

bool StoreItem::isOwned() const {
  // Validity is tested first so that a fixed game key that happens to hold 1 is not read as
  // ownership.
  return isValid() && engine::Prefs::getInt(itemName) == 1;
}
