#pragma once
// The tabbed weapon store: categories hold item buttons; choosing an item shows its name,
// price, damage and attack-speed bars and picture, with a buy button or, once owned, an equip
// button. Equipping hands the item's weapon number to the mission manager, which puts that
// weapon in the player's hands.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

class StoreItem;

// One category: its tab (whose first child marks it selected) and its items.
struct StoreMainItems {
  std::string name;
  engine::Ref<engine::GameObject> item;
  std::vector<engine::Ref<StoreItem>> subItems;

  void describe(engine::Fields& f);
};

class SelectioStoreManager : public engine::Component {
 public:
  static constexpr const char* kOwned = "Owned";

  std::vector<StoreMainItems> items;
  engine::Ref<engine::Text> ObjName;  // kept for the scene data; not written
  engine::Ref<engine::Text> ObjHealth;
  engine::Ref<engine::Text> ObjPrice;
  engine::Ref<StoreItem> currentItem;
  engine::Ref<engine::Text> totalEarningShow;
  engine::Ref<engine::Text> itemName;
  engine::Ref<engine::Text> itemPrice;
  engine::Ref<engine::Slider> itemDamage;
  engine::Ref<engine::Slider> itemAttackSpped;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<engine::Button> btn_Purchased;
  engine::Ref<engine::Button> btn_itemSelected;
  engine::Ref<engine::GameObject> itemLockImage;
  std::string itemSelectedBg;  // not used
  engine::Ref<engine::GameObject> purchaseDialogue;  // carries a PurchasingPopUp
  int equiped_id = 0;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;
  void update() override;

  void InitStoreManager(int index);
  void InitItem(StoreItem* item);
  void SetPurchasedButtonStatus(const std::string& key);
  void PurchaseItem();
  void PurchaseItemConfirmation();
  void equipeItem();

 private:
  void showDialog(bool purchase);
};
