/*
 * Walks a PlayerSelection carousel of three characters and checks what it shows, sells and leaves
 * on the shared player material. Next and Previous move an index kept per engine, and buttons and
 * price follow at once, while the skin and accessories follow on the next frame. A purchase takes
 * two steps: Buy opens either the confirmation or the too-poor panel, and BuyYes checks again
 * before it charges. Ownership is stored under UnlockPlayer plus the index, so it survives the
 * carousel object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/MaterialAsset.h"
#include "game/shop/PlayerSelection.h"
#include "tests/game/shop/ShopFixture.h"

using engine::Prefs;

namespace {

class Carousel : public ShopFixture {
 protected:
  PlayerSelection* addCarousel() {
    buy = object("Buy");
    select = object("Select", false);
    priceBadge = object("PriceBadge");
    price = text("Price");
    confirm = object("Confirm", false);
    tooPoor = object("TooPoor", false);
    // Accessories, textures and prices are matched by position: the cap goes with skins/Green and
    // 500. An entry added to one list needs its partner in the others.
    for (const char* n : {"Hat", "Cap", "Helmet"}) accessories.push_back(object(n, false));
    material = std::make_shared<engine::MaterialAsset>();
    return engine::GameObject::create("Carousel")->addComponent<PlayerSelection>(
        [&](PlayerSelection& p) {
          p.buyBtn = buy;
          p.selectBtn = select;
          p.playerTexture = {"skins/Blue", "skins/Green", "skins/Orange"};
          p.playerMaterial = material;
          for (auto* a : accessories) p.PlayerAccessories.push_back(a);
          p.Prices = {0, 500, 900};
          p.PriceImage = priceBadge;
          p.PriceText = price;
          p.BuyConfirmation = confirm;
          p.InsuffecientcoinsPanel = tooPoor;
        });
  }
  // The index belongs to the engine, not to a carousel object, hence the lookup through the
  // engine.
  int index() { return PlayerSelection::currentIndex.get(engine); }

  engine::GameObject *buy = nullptr, *select = nullptr, *priceBadge = nullptr,
                     *confirm = nullptr, *tooPoor = nullptr;
  engine::Text* price = nullptr;
  std::vector<engine::GameObject*> accessories;
  std::shared_ptr<engine::MaterialAsset> material;
};

// The first frame itself stores the unlock flag for character 0; nothing in the test writes it.
TEST_F(Carousel, AFreshInstallOwnsTheFirstCharacterAndPricesTheOthers) {
  PlayerSelection* p = addCarousel();
  engine.step(kFrame);
  EXPECT_EQ(Prefs::getInt("UnlockPlayer0"), 1);
  EXPECT_TRUE(select->activeSelf());
  EXPECT_FALSE(buy->activeSelf());
  EXPECT_FALSE(priceBadge->activeSelf());
  EXPECT_EQ(material->material.mainTexture, "skins/Blue");
  EXPECT_TRUE(accessories[0]->activeSelf());
  // No frame is stepped after this, so the buttons and the price text must be updated inside Next.
  p->Next();
  EXPECT_TRUE(buy->activeSelf());
  EXPECT_TRUE(priceBadge->activeSelf());
  EXPECT_FALSE(select->activeSelf());
  EXPECT_EQ(price->text, "$500");
  p->Next();
  EXPECT_EQ(price->text, "$900");
}

// Both directions wrap: Next from 2 gives 0 and Previous from 0 gives 2. An index of -1 is
// accepted as well, with Next giving 0 and Previous giving 2.
TEST_F(Carousel, NextAndPreviousCycleThroughThree) {
  struct Case {
    bool next;
    int from, to;
  };
  PlayerSelection* p = addCarousel();
  engine.step(kFrame);
  for (const Case& c : {Case{true, 0, 1}, Case{true, 1, 2}, Case{true, 2, 0}, Case{false, 0, 2},
                        Case{false, 2, 1}, Case{false, 1, 0}, Case{true, -1, 0},
                        Case{false, -1, 2}}) {
    // Written directly so that each case starts from its own index, whatever the one before it
    // left.
    PlayerSelection::currentIndex.get(engine) = c.from;
    c.next ? p->Next() : p->Previous();
    EXPECT_EQ(index(), c.to) << c.next << " from " << c.from;
  }
}

TEST_F(Carousel, TheNextFrameShowsTheNewSkinAndOnlyItsAccessories) {
  PlayerSelection* p = addCarousel();
  engine.step(kFrame);
  p->Next();
  engine.step(kFrame);
  EXPECT_EQ(material->material.mainTexture, "skins/Green");
  EXPECT_FALSE(accessories[0]->activeSelf());
  EXPECT_TRUE(accessories[1]->activeSelf());
  // Two moves within one frame, 1 to 2 to 0: the accessory of the skipped character must not stay
  // visible either.
  p->Next();
  p->Next();
  engine.step(kFrame);
  EXPECT_EQ(material->material.mainTexture, "skins/Blue");
  EXPECT_TRUE(accessories[0]->activeSelf());
  // Next from 2 hides 0..2, so nothing from the previous character lingers.
  EXPECT_FALSE(accessories[1]->activeSelf());
  EXPECT_FALSE(accessories[2]->activeSelf());
}

// Equality is enough here: 500 buys at 500 and leaves 0, 499 is refused untouched, and 1200 leaves
// 700.
TEST_F(Carousel, BuyingAtExactlyThePriceUnlocksAndOneLessDoesNot) {
  struct Case {
    int cash;
    bool confirms;
    int after;
    bool unlocked;
  };
  for (const Case& c : {Case{500, true, 0, true}, Case{499, false, 499, false},
                        Case{1200, true, 700, true}}) {
    // The unlock flag outlives the carousel, and an owned character would open neither panel in
    // the next case.
    Prefs::deleteKey("UnlockPlayer1");
    setCash(c.cash);
    PlayerSelection* p = addCarousel();
    engine.step(kFrame);
    p->Next();
    p->Buy();
    EXPECT_EQ(confirm->activeSelf(), c.confirms) << c.cash;
    EXPECT_EQ(tooPoor->activeSelf(), !c.confirms) << c.cash;
    // Buy alone must not charge; the money moves only on this call.
    if (c.confirms) p->BuyYes();
    EXPECT_EQ(cash(), c.after) << c.cash;
    EXPECT_EQ(PlayerSelection::isUnlocked(1), c.unlocked) << c.cash;
    EXPECT_EQ(select->activeSelf(), c.unlocked) << c.cash;
    EXPECT_FALSE(confirm->activeSelf());
    engine::Object::destroyImmediate(&p->gameObject());
  }
}

// 600 - 500 leaves 100, and the second Yes finds the character already owned.
TEST_F(Carousel, YesCannotChargeTwiceNorDriveCashNegative) {
  setCash(600);
  PlayerSelection* p = addCarousel();
  engine.step(kFrame);
  p->Next();
  p->Buy();
  p->BuyYes();
  p->BuyYes();  // the panel was left wired: a second Yes
  EXPECT_EQ(cash(), 100);
  // The cash dropped while the confirmation was open: the second check refuses.
  p->Next();
  // Exactly the price of character 2, so Buy gets as far as the confirmation before the cash is
  // lowered.
  setCash(900);
  p->Buy();
  ASSERT_TRUE(confirm->activeSelf());
  setCash(100);
  p->BuyYes();
  EXPECT_EQ(cash(), 100);
  EXPECT_FALSE(PlayerSelection::isUnlocked(2));
  EXPECT_TRUE(tooPoor->activeSelf());
  // Buying an owned character does nothing at all.
  p->Previous();
  // Back from 2 through 1 to 0, which has been owned since the first frame.
  p->Previous();
  // The refusal above left this panel open; it is closed so the last check sees only what Buy
  // does.
  tooPoor->setActive(false);
  p->Buy();
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_FALSE(tooPoor->activeSelf());
}

// The shared material shows the character being browsed while the carousel is open. Deactivating
// the carousel has to put back an owned one, here character 0, because character 1 was never
// bought.
TEST_F(Carousel, BrowsingACharacterForSaleDoesNotDressThePlayer) {
  setCash(0);
  PlayerSelection* p = addCarousel();
  engine.step(kFrame);
  p->Next();
  engine.step(kFrame);
  EXPECT_EQ(material->material.mainTexture, "skins/Green");  // previewed
  p->gameObject().setActive(false);                         // the carousel closes
  EXPECT_EQ(material->material.mainTexture, "skins/Blue");
}

// With a single price, index 1 has none. The label falls back to a dash, and neither Buy nor a
// direct BuyYes may unlock or charge, even with 1000 in cash.
TEST_F(Carousel, PricesMissingForAnIndexSellNothing) {
  setCash(1000);
  PlayerSelection* p = addCarousel();
  p->Prices = {0};
  engine.step(kFrame);
  p->Next();
  EXPECT_EQ(price->text, "$-");
  p->Buy();
  p->BuyYes();
  EXPECT_FALSE(confirm->activeSelf());
  EXPECT_FALSE(PlayerSelection::isUnlocked(1));
  EXPECT_EQ(cash(), 1000);
}

}  // namespace
