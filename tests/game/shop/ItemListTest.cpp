/*
 * Drives an ItemListController through its public calls and checks the labels, stored preferences
 * and cash that result. addList builds a list of two melee entries and two guns wired to fresh
 * widgets; a test then sets the cash, picks an entry and unlocks it. Choosing leaves a key, an
 * index and a price in the controller's public fields, and unLockItem works from those, so a
 * choice has to come first. Ownership is an int stored under key plus index, such as
 * unlockedWeapon0, in the fixture's memory store.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Slider.h"
#include "game/shop/ItemListController.h"
#include "game/shop/PurchasingPopUp.h"
#include "tests/game/shop/ShopFixture.h"

using engine::GameObject;
using engine::Prefs;

namespace {

class ListStore : public ShopFixture {
 protected:
  ItemListController* addList() {
    // Starts hidden, so a test that later finds it active knows the controller opened it.
    dialog = object("Dialog", false);
    title = text("Title");
    popUp = dialog->addComponent<PurchasingPopUp>([&](PurchasingPopUp& p) { p.title = title; });
    startBtn = button("Start");
    name = text("Name");
    health = text("Health");
    shownPrice = text("ShownPrice");
    itemPrice = text("ItemPrice");
    // The range has to hold the melee values 40 and 70, since a test reads 70 back from the
    // slider.
    damage = GameObject::create("Damage")->addComponent<engine::Slider>(
        [](engine::Slider& s) { s.maxValue = 100; });
    return GameObject::create("List")->addComponent<ItemListController>([&](ItemListController& c) {
      c.meleeWeaponType = {{"Bat", 40, 2, "Wooden", 300}, {"Axe", 70, 1, "Sharp", 800}};
      Korm::GameWeaponType pistol, rifle;
      // 35.5 has an exact float form, so the health label can be compared as plain text.
      pistol.weapon_name = "Pistol", pistol.weapon_health = 35.5f, pistol.weapon_price = 450;
      pistol.description = "Light";
      rifle.weapon_name = "Rifle", rifle.weapon_health = 80, rifle.weapon_price = 1200;
      c.gameWeaponType = {pistol, rifle};
      c.selectedWeaponName = name;
      c.selectedWeaponHealth = health;
      c.selectedWeaponPrice = shownPrice;
      c.itemPrice = itemPrice;
      c.selectedDamage = damage;
      c.start = startBtn;
      c.purchaseConfirmation = dialog;
    });
  }

  GameObject* dialog = nullptr;
  PurchasingPopUp* popUp = nullptr;
  engine::Button* startBtn = nullptr;
  engine::Text *title = nullptr, *name = nullptr, *health = nullptr, *shownPrice = nullptr,
               *itemPrice = nullptr;
  engine::Slider* damage = nullptr;
};

// 1000 - 450 leaves 550. The price label turns from the number into the owned wording in the same
// call, with no frame in between.
TEST_F(ListStore, ChoosingAGunSetsWhatUnlockBuys) {
  setCash(1000);
  ItemListController* c = addList();
  engine.step(kFrame);
  c->chooseWeaponItem(0);
  EXPECT_EQ(c->itemPublicKey, "unlockedWeapon");
  EXPECT_EQ(c->itemPublicIndex, 0);
  EXPECT_EQ(c->itemPublicPrice, 450);
  EXPECT_EQ(name->text, "Pistol");
  EXPECT_EQ(health->text, "35.5");
  EXPECT_EQ(itemPrice->text, "450");
  EXPECT_EQ(shownPrice->text, "450");
  EXPECT_FALSE(startBtn->gameObject().activeSelf());
  c->unLockItem();
  EXPECT_EQ(Prefs::getInt("unlockedWeapon0"), 1);
  EXPECT_EQ(cash(), 550);
  EXPECT_EQ(shownPrice->text, "Equiped");
  EXPECT_TRUE(startBtn->gameObject().activeSelf());
}

// The comparison is strict: 300 cash does not buy the bat at 300, while 301 does and leaves 1.
TEST_F(ListStore, UnlockNeedsMoreThanThePrice) {
  struct Case {
    int cash;
    bool bought;
    const char* log;
  };
  for (const Case& c : {Case{300, false, "Not Enough cash"}, Case{301, true, nullptr},
                        Case{0, false, "Not Enough cash"}}) {
    // Preferences outlive the destroyed objects, so the bat bought in the 301 case would still
    // count as owned in the next one.
    Prefs::deleteKey("unlockedMelee0");
    setCash(c.cash);
    ItemListController* list = addList();
    list->isMelee = true;
    engine.step(kFrame);
    list->chooseItem(0);
    // Opened after the choice, so only what unLockItem logs is captured.
    engine::LogCapture log;
    list->unLockItem();
    EXPECT_EQ(Prefs::getInt("unlockedMelee0"), c.bought ? 1 : 0) << c.cash;
    EXPECT_EQ(cash(), c.bought ? 1 : c.cash) << c.cash;
    EXPECT_EQ(dialog->activeSelf(), !c.bought) << c.cash;
    if (c.log) {
      EXPECT_TRUE(log.containsExactly(c.log));
    }
    if (!c.bought) {
      EXPECT_EQ(title->text, "Warning");
    }
    // Clears the whole scene, widgets included, because the next addList builds a second set and
    // repoints the fixture's members.
    for (GameObject* g : engine.activeScene().rootObjects()) engine::Object::destroyImmediate(g);
  }
}

// The axe costs 800, so 2000 falls to 1200 once and must stay there through both later calls.
TEST_F(ListStore, AnOwnedGoodIsNeverPaidForAgain) {
  setCash(2000);
  ItemListController* c = addList();
  c->isMelee = true;
  engine.step(kFrame);
  c->chooseItem(1);
  c->unLockItem();
  engine::LogCapture log;
  c->unLockItem();
  // Takes key, index and price directly instead of the chosen entry; here they name the same axe,
  // so the stored flag has to stop it too.
  c->unlockWithParam("unlockedMelee", 1, 800);
  EXPECT_EQ(cash(), 1200);
  EXPECT_TRUE(log.containsExactly("is Equiped"));
  EXPECT_TRUE(dialog->activeSelf());
  EXPECT_EQ(title->text, "Confirmation");
}

// The flags select only the key prefix, while name, damage and price come from the melee list.
// With melee and weapon both set, melee wins.
TEST_F(ListStore, EveryKindShowsTheMeleeListsEntry) {
  struct Case {
    bool melee, weapon, man;
    const char* key;
  };
  for (const Case& c : {Case{true, false, false, "unlockedMelee"},
                        Case{false, true, false, "unlockedWeapon"},
                        Case{false, false, true, "unlockedMan"},
                        Case{true, true, false, "unlockedMelee"}}) {
    ItemListController* list = addList();
    list->isMelee = c.melee, list->isWeapon = c.weapon, list->isMan = c.man;
    // No frame has run yet, so choosing must not depend on start-up work.
    list->chooseItem(1);
    EXPECT_EQ(list->itemPublicKey, c.key);
    EXPECT_EQ(list->itemPublicPrice, 800);
    EXPECT_EQ(name->text, "Axe");
    EXPECT_NEAR(damage->value(), 70, 1e-4);
    for (GameObject* g : engine.activeScene().rootObjects()) engine::Object::destroyImmediate(g);
  }
}

// Both lists hold two entries, so 5, -1 and 2 all miss and give one warning each.
TEST_F(ListStore, LookupsOutOfRangeAndEmptyKeysDoNothing) {
  setCash(5000);
  ItemListController* c = addList();
  engine.step(kFrame);
  engine::LogCapture log;
  c->chooseItem(5);
  c->chooseItem(-1);
  c->chooseWeaponItem(2);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 3);
  c->unLockItem();  // nothing chosen: no key
  // Subtracting a price of -100 would raise the cash to 5100; the call must neither pay out nor
  // mark the gun as owned.
  c->unlockWithParam("unlockedWeapon", 0, -100);
  EXPECT_EQ(cash(), 5000);
  EXPECT_EQ(Prefs::getInt("unlockedWeapon0"), 0);
}

}  // namespace
