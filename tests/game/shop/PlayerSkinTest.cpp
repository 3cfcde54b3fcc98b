#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/MeshRenderer.h"
#include "game/city/HumanoidFigure.h"
#include "game/shop/PlayerSelection.h"
#include "tests/game/shop/ShopFixture.h"

namespace {

class PlayerSkin : public ShopFixture {};

// The carousel of the menu and the figure of the gameplay scene name one shared material: the
// character bought and shown in the menu is the one the player wears after the scene changes.
TEST_F(PlayerSkin, TheCharacterShownInTheMenuDressesTheGameplayFigure) {
  auto skin = engine::MaterialAsset::named("PlayerSkinTest");
  skin->material = {};
  setCash(2000);
  auto* carousel =
      engine::GameObject::create("Carousel")->addComponent<PlayerSelection>([&](PlayerSelection& p) {
        p.playerTexture = {"skins/Blue", "skins/Green", "skins/Orange"};
        p.playerMaterial = engine::MaterialAsset::named("PlayerSkinTest");
        p.Prices = {0, 500, 900};
      });
  engine.step(kFrame);
  carousel->Next();
  carousel->Next();
  carousel->Buy();
  carousel->BuyYes();
  engine.step(kFrame);
  engine::Object::destroyImmediate(&carousel->gameObject());  // the menu scene goes

  auto* figure = engine::GameObject::create("Player")->addComponent<city::HumanoidFigure>(
      [](city::HumanoidFigure& h) { h.shirtMaterial = engine::MaterialAsset::named("PlayerSkinTest"); });
  int shirts = 0;
  for (engine::MeshRenderer* r : figure->getComponentsInChildren<engine::MeshRenderer>(true)) {
    const std::string& n = r->gameObject().name();
    if (n.back() == 's') {
      ++shirts;
      EXPECT_EQ(r->drawnMaterial().mainTexture, "skins/Orange") << n;
    } else {
      EXPECT_EQ(r->drawnMaterial().mainTexture, "") << n;  // face, trousers and shoes keep theirs
    }
  }
  EXPECT_EQ(shirts, 3);  // chest and both arms
  EXPECT_EQ(skin->material.color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(PlayerSkin, AnUndressedSharedMaterialTakesThePalettesShirt) {
  auto skin = engine::MaterialAsset::named("FreshSkinTest");
  skin->material = {};
  engine::GameObject::create("Player")->addComponent<city::HumanoidFigure>([&](city::HumanoidFigure& h) {
    h.palette = city::FigurePalette::Green;
    h.shirtMaterial = skin;
  });
  EXPECT_EQ(skin->material.color, city::HumanoidFigure::colorsOf(city::FigurePalette::Green).shirt);
}

}  // namespace
