/*
 * Runs the weapon store from opening a tab to buying and equipping an item, with
 * SelectioStoreManager, its StoreItem entries and the PurchasingPopUp wired together as in a
 * scene. Picking an item makes it the manager's currentItem, and buying, equipping and the
 * dialog's Yes all act on that one. An item's name is also its ownership key in the preferences,
 * where 1 means owned. Equipping passes the item's weapon id to a mission manager, for which a
 * recording fake is registered at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/shop/PurchasingPopUp.h"
#include "game/shop/SelectioStoreManager.h"
#include "game/shop/StoreItem.h"
#include "tests/game/shop/ShopFixture.h"

using engine::GameObject;
using engine::Prefs;

namespace {

// Stands in for the gameplay scene's mission manager: records the weapons it was handed.
class FakeMissionManager : public engine::Component {
 public:
  // Keeps each call rather than the last value, so a weapon handed over twice would show.
  std::vector<int> weapons;
  void setWeapon(int x) { weapons.push_back(x); }
};

class WeaponStore : public ShopFixture {
 protected:
  // Builds one store entry. btn_StoreItem is not assigned here although tests press it, so
  // StoreItem has to fill it in itself; the Button is therefore added before it.
  StoreItem* item(const char* name, int price, int weapon, GameObject*& tab) {
    GameObject* g = object(name);
    GameObject::create("Marker")->transform().setParent(&g->transform());
    g->addComponent<engine::Button>();
    auto* picture = g->addComponent<engine::Image>([&](engine::Image& i) {
      i.sprite = std::string("store/") + name;
    });
    (void)tab;
    return g->addComponent<StoreItem>([&](StoreItem& s) {
      s.itemName = name;
      s.itemPrice = price;
      s.itemDamage = 0.6f;
      s.itemAttackSpped = 0.3f;
      s.itemImage = picture;
      s.equiped_id = weapon;
    });
  }
  // Two tabs: guns (Pistol 400 → weapon 1, Rifle 900 → 2) and melee (Knife 150 → 3).
  SelectioStoreManager* addStore() {
    panel = object("StorePanel");
    guns = object("GunsTab");
    melee = object("MeleeTab");
    // This marker is child 0 of its tab, which is how the opening test finds it to see which tab
    // is highlighted.
    for (GameObject* t : {guns, melee}) GameObject::create("Selected")->transform().setParent(&t->transform());
    name = text("ItemName");
    price = text("ItemPrice");
    earnings = text("Cash");
    damage = GameObject::create("Damage")->addComponent<engine::Slider>();
    picture = GameObject::create("Picture")->addComponent<engine::Image>();
    buy = button("BuyBtn");
    equip = button("EquipBtn");
    lock = object("Lock");
    dialogObject = object("Dialog", false);
    msg = text("Msg");
    title = text("Title");
    yes = object("Yes"), no = object("No"), back = object("Back");
    auto* m = GameObject::create("Store")->addComponent<SelectioStoreManager>([&](SelectioStoreManager& s) {
      s.totalEarningShow = earnings;
      s.itemName = name;
      s.itemPrice = price;
      s.itemDamage = damage;
      s.itemImage = picture;
      s.btn_Purchased = buy;
      s.btn_itemSelected = equip;
      s.itemLockImage = lock;
      s.purchaseDialogue = dialogObject;
    });
    // Equipping closes the panel, and the manager sits below it, so it is deactivated along with
    // the panel.
    m->transform().setParent(&panel->transform());
    pistol = item("Pistol", 400, 1, guns);
    rifle = item("Rifle", 900, 2, guns);
    knife = item("Knife", 150, 3, melee);
    // Assigned after the manager component exists but before a test steps the first frame, which
    // is when the first tab is shown. The order within a tab matters, because its last item is the
    // one on show after opening.
    m->items = {StoreMainItems{"Guns", guns, {pistol, rifle}}, StoreMainItems{"Melee", melee, {knife}}};
    // Added last because the dialog needs the finished manager to pass a Yes on to.
    popUp = dialogObject->addComponent<PurchasingPopUp>([&](PurchasingPopUp& p) {
      p.msg = msg;
      p.title = title;
      p.yesBtn = yes;
      p.noBtn = no;
      p.backBtn = back;
      p.myManager = m;
    });
    return m;
  }

  GameObject *panel = nullptr, *guns = nullptr, *melee = nullptr, *lock = nullptr,
             *dialogObject = nullptr, *yes = nullptr, *no = nullptr, *back = nullptr;
  engine::Text *name = nullptr, *price = nullptr, *earnings = nullptr, *msg = nullptr,
               *title = nullptr;
  engine::Slider* damage = nullptr;
  engine::Image* picture = nullptr;
  engine::Button *buy = nullptr, *equip = nullptr;
  StoreItem *pistol = nullptr, *rifle = nullptr, *knife = nullptr;
  PurchasingPopUp* popUp = nullptr;
};

// Opening picks tab 0 and leaves its last item, the rifle, on show.
TEST_F(WeaponStore, OpeningShowsTheFirstTabWithItsLastItem) {
  setCash(1000);
  SelectioStoreManager* m = addStore();
  engine.step(kFrame);
  EXPECT_TRUE(guns->child(0).activeSelf());
  EXPECT_FALSE(melee->child(0).activeSelf());
  EXPECT_TRUE(pistol->gameObject().activeSelf());
  EXPECT_FALSE(knife->gameObject().activeSelf());
  EXPECT_EQ(m->currentItem.get(), rifle);
  EXPECT_EQ(name->text, "Rifle");
  EXPECT_EQ(price->text, "900");
  EXPECT_NEAR(damage->value(), 0.6f, 1e-6f);
  EXPECT_EQ(picture->sprite, "store/Rifle");
  EXPECT_TRUE(buy->gameObject().activeSelf());
  EXPECT_FALSE(equip->gameObject().activeSelf());
  EXPECT_TRUE(lock->activeSelf());
  EXPECT_EQ(earnings->text, "1000");
  // Switching tabs hides the entries of the former tab and again shows the last item of the new
  // one, here the only one.
  m->InitStoreManager(1);
  EXPECT_EQ(m->currentItem.get(), knife);
  EXPECT_FALSE(pistol->gameObject().activeSelf());
  m->InitStoreManager(7);  // no such tab: nothing changes
  EXPECT_EQ(m->currentItem.get(), knife);
}

// Cash equal to the price is enough: 400 leaves 0, 399 is refused with the warning dialog, and
// 1000 leaves 600.
TEST_F(WeaponStore, BuyingAtExactlyThePriceOwnsTheItemAtOnce) {
  struct Case {
    int cash;
    bool bought;
    int after;
  };
  for (const Case& c : {Case{400, true, 0}, Case{399, false, 399}, Case{1000, true, 600}}) {
    // Ownership is stored under the bare item name and outlives the scene objects, so it has to go
    // before the next case.
    Prefs::deleteKey("Pistol");
    setCash(c.cash);
    addStore();
    engine.step(kFrame);
    // Needed because the rifle is on show after opening and the buy button acts on the item shown.
    pistol->btn_StoreItem->press();
    buy->press();
    EXPECT_EQ(cash(), c.after) << c.cash;
    EXPECT_EQ(Prefs::getInt("Pistol"), c.bought ? 1 : 0) << c.cash;
    EXPECT_EQ(price->text, c.bought ? "Owned" : "400") << c.cash;
    EXPECT_EQ(equip->gameObject().activeSelf(), c.bought) << c.cash;
    EXPECT_EQ(lock->activeSelf(), !c.bought) << c.cash;
    EXPECT_EQ(dialogObject->activeSelf(), !c.bought) << c.cash;  // the warning
    if (!c.bought) {
      EXPECT_EQ(title->text, "Warning");
      EXPECT_EQ(msg->text, "Not Enough Gold To Buy This \n Go To Store");
      EXPECT_TRUE(back->activeSelf());
      EXPECT_FALSE(yes->activeSelf());
    }
    // Removes the panel, tabs and dialog of this case so that the next addStore works with its own
    // set only.
    for (GameObject* g : engine.activeScene().rootObjects()) engine::Object::destroyImmediate(g);
  }
}

// The pistol costs 400, so whatever the mix of button, dialog and direct calls, 1000 may drop only
// once, to 600.
TEST_F(WeaponStore, NoSequenceOfClicksPaysTwice) {
  setCash(1000);
  SelectioStoreManager* m = addStore();
  engine.step(kFrame);
  pistol->btn_StoreItem->press();
  // Only opens the dialog with its question; no money moves until Yes is clicked.
  m->PurchaseItemConfirmation();
  EXPECT_EQ(title->text, "Confirmation");
  EXPECT_EQ(msg->text, "Are you sure you want to Purchase?");
  EXPECT_TRUE(yes->activeSelf());
  EXPECT_FALSE(back->activeSelf());
  buy->press();            // bought through the buy button while the dialog is up
  popUp->YesBtnClicked();  // and confirmed
  popUp->YesBtnClicked();
  buy->press();
  m->PurchaseItem();
  EXPECT_EQ(cash(), 600);
  EXPECT_FALSE(dialogObject->activeSelf());
  // An empty currentItem must make a purchase do nothing instead of being dereferenced.
  m->currentItem.reset();
  m->PurchaseItem();  // nothing on show
  EXPECT_EQ(cash(), 600);
}

// The twin has its own weapon id and belongs to no tab, yet it reads as owned after the pistol is
// bought, since only the name forms the key.
TEST_F(WeaponStore, ItemsWithOneNameShareOwnership) {
  setCash(1000);
  SelectioStoreManager* m = addStore();
  GameObject* tab = nullptr;
  StoreItem* twin = item("Pistol", 400, 5, tab);
  engine.step(kFrame);
  pistol->OnItem();
  m->PurchaseItem();
  twin->OnItem();
  EXPECT_EQ(price->text, "Owned");
  m->PurchaseItem();
  EXPECT_EQ(cash(), 600);
}

// The name would serve as the ownership key, so buying this item would write its flag over the
// cash balance.
TEST_F(WeaponStore, AnItemNamedLikeAGameKeyIsRefused) {
  setCash(1000);
  SelectioStoreManager* m = addStore();
  GameObject* tab = nullptr;
  // Opened before the item is built, because the error is logged while the component is being
  // added, ahead of the first frame.
  engine::LogCapture log;
  StoreItem* bad = item("TotalCash", 10, 9, tab);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
  EXPECT_FALSE(bad->isValid());
  engine.step(kFrame);
  // Even when the refused item is put on show directly, buying it must not touch the cash.
  bad->OnItem();
  m->PurchaseItem();
  EXPECT_EQ(cash(), 1000);  // not 1, and not 990
}

TEST_F(WeaponStore, EquipHandsTheWeaponToTheMissionManagerAndCloses) {
  auto* manager = GameObject::create("GameManager")->addComponent<FakeMissionManager>();
  setCash(1000);
  SelectioStoreManager* m = addStore();
  engine.step(kFrame);
  pistol->OnItem();
  m->PurchaseItem();
  engine::LogCapture log;
  // The id of the item on show, 1 for the pistol, has to reach the manager, the equiped_id field
  // and the log alike.
  m->equipeItem();
  EXPECT_EQ(manager->weapons, std::vector<int>{1});
  EXPECT_EQ(m->equiped_id, 1);
  EXPECT_TRUE(log.containsExactly("Item Equiped with Id : 1"));
  EXPECT_FALSE(panel->activeSelf());
}

// The panel closes here too, but the fake receives nothing and equiped_id keeps its initial 0.
TEST_F(WeaponStore, EquippingAnItemNotOwnedOnlyLogsAndCloses) {
  auto* manager = GameObject::create("GameManager")->addComponent<FakeMissionManager>();
  SelectioStoreManager* m = addStore();
  engine.step(kFrame);
  engine::LogCapture log;
  m->equipeItem();  // the rifle, not bought
  EXPECT_TRUE(log.containsExactly("Item Not Purchased"));
  EXPECT_TRUE(manager->weapons.empty());
  EXPECT_EQ(m->equiped_id, 0);
  EXPECT_FALSE(panel->activeSelf());
}

// Owned but with no manager in the scene, the item cannot be handed over, so unlike in the two
// tests above the panel stays open.
TEST_F(WeaponStore, InTheMenuWithoutAMissionManagerEquipOnlyLogs) {
  setCash(1000);
  SelectioStoreManager* m = addStore();
  engine.step(kFrame);
  pistol->OnItem();
  m->PurchaseItem();
  engine::LogCapture log;
  m->equipeItem();
  EXPECT_TRUE(log.contains("No mission manager"));
  EXPECT_EQ(m->equiped_id, 0);
  EXPECT_TRUE(panel->activeSelf());
}

TEST_F(WeaponStore, TheDialogLogsItsModeAndItsButtonsClose) {
  addStore();
  engine.step(kFrame);
  engine::LogCapture log;
  // Opens from hidden, and the mode is logged within the call, without a frame in between.
  popUp->show(true);
  EXPECT_TRUE(log.containsExactly("isPurchasing True"));
  popUp->NoBtnClicked();
  EXPECT_FALSE(dialogObject->activeSelf());
  popUp->show(false);
  EXPECT_TRUE(log.containsExactly("isPurchasing False"));
  popUp->show(true);  // already up: takes the new mode at once
  EXPECT_EQ(title->text, "Confirmation");
  popUp->BackBtnClicked();
  EXPECT_FALSE(dialogObject->activeSelf());
}

}  // namespace

// The store knows nothing of the fake class, so it has to find the manager by this registered type
// name and call setWeapon by its method name. Changing either string would leave the equip test
// without a manager.
SKYWAY_REGISTER_AS(FakeMissionManager, "CustomGameManager")
    .method("setWeapon", &FakeMissionManager::setWeapon);
