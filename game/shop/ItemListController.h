/*
 * Declares the shop controller and the two row types that fill its lists. A handler takes a row
 * index: chooseItem reads meleeWeaponType whichever kind flag is set, and chooseWeaponItem reads
 * gameWeaponType. What the handlers share is the itemPublic trio, whose key, index and price must
 * describe the same good when unLockItem runs.
 */
#pragma once
// The list store for three kinds of goods (melee weapons, guns, characters), each good owned
// under its kind's prefix + its index. The good on show is kept in itemPublicKey,
// itemPublicIndex and itemPublicPrice, which unLockItem buys.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Korm {

// The controller reads only the name, health, attack speed and price of a row; meleeWeapon_health
// drives the selectedDamage slider.
struct GameMeleeWeaponType {
  std::string meleeWeapon_name;
  float meleeWeapon_health = 0;
  int meleeWeapon_attackSpeed = 0;
  std::string description;
  int meleeWeapon_price = 0;
  engine::Ref<engine::GameObject> objBtn;
  engine::Ref<engine::GameObject> objectOnDisplay;
  engine::Ref<engine::GameObject> objOnScene;

  void describe(engine::Fields& f) {
    f("meleeWeapon_name", meleeWeapon_name)("meleeWeapon_health", meleeWeapon_health)(
        "meleeWeapon_attackSpeed", meleeWeapon_attackSpeed)("description", description)(
        "meleeWeapon_price", meleeWeapon_price)("objBtn", objBtn)("objectOnDisplay",
                                                                  objectOnDisplay)(
        "objOnScene", objOnScene);
  }
};

// Unlike the melee row, this one has its health written out as text and its description shown.
struct GameWeaponType {
  std::string weapon_name;
  float weapon_health = 0;
  std::string description;
  int weapon_price = 0;
  engine::Ref<engine::GameObject> objectOnDisplay;
  engine::Ref<engine::GameObject> objOnScene;
  engine::Ref<engine::Image> itemLock;

  void describe(engine::Fields& f) {
    f("weapon_name", weapon_name)("weapon_health", weapon_health)("description", description)(
        "weapon_price", weapon_price)("objectOnDisplay", objectOnDisplay)("objOnScene",
                                                                          objOnScene)(
        "itemLock", itemLock);
  }
};

}  // namespace Korm

class ItemListController : public engine::Component {
 public:
  // The three prefixes are part of the stored preference names, so changing one would make goods
  // already bought read as not owned.
  static constexpr const char* kMeleeKey = "unlockedMelee";
  static constexpr const char* kWeaponKey = "unlockedWeapon";
  static constexpr const char* kManKey = "unlockedMan";
  // Display text that takes the place of the price for an owned good; it is not stored.
  static constexpr const char* kEquiped = "Equiped";

  std::vector<Korm::GameMeleeWeaponType> meleeWeaponType;
  std::vector<Korm::GameWeaponType> gameWeaponType;
  engine::Ref<engine::GameObject> subItemsPanel;
  engine::Ref<engine::Text> selectedWeaponName;
  engine::Ref<engine::Text> selectedWeaponHealth;
  engine::Ref<engine::Text> selectedWeaponDescription;
  engine::Ref<engine::Text> selectedWeaponPrice;
  engine::Ref<engine::Text> itemPrice;
  engine::Ref<engine::Slider> selectedDamage;
  engine::Ref<engine::Slider> selectedAttack;
  // These flags pick the prefix in chooseItem; chooseWeaponItem ignores them and uses kWeaponKey.
  bool isMelee = false;
  bool isWeapon = false;
  bool isMan = false;
  engine::Ref<engine::Button> start;  // shown for owned goods
  engine::Ref<engine::GameObject> purchaseConfirmation;  // carries a PurchasingPopUp
  // updatePram overwrites this index too, so calling it for another row changes what unLockItem
  // buys.
  int itemPublicIndex = 0;
  std::string itemPublicKey;
  int itemPublicPrice = 0;

  void describe(engine::Fields& f) override;

  void chooseItem(int index);
  void chooseWeaponItem(int index);
  void updatePram(int index, int currentPrice);
  void buyConfirmation();
  void unLockItem();
  // Refuses an empty key and a negative index or price; a price of 0 still goes on to
  // ShopCash::pay.
  void unlockWithParam(std::string itemKey, int itemIndex, int itemPrice);
  void listItemButtonOn(int subPanel);

  // Good `index` of the list under `key` is owned.
  static bool isUnlocked(const std::string& key, int index);

 private:
  // True opens the dialog to confirm, false to warn that the cash is short.
  void showConfirmation(bool purchase);
};
