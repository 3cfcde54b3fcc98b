#pragma once
// The menu's character carousel: three characters in a fixed cycle, each owned (a select
// button) or for sale (a buy button and its price). Buying asks for confirmation and stores an
// unlock flag per character. The character on show dresses the shared player material, which
// the gameplay character wears too, so the last one shown is the one played.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/Ref.h"
#include "engine/render/MaterialAsset.h"
#include "engine/ui/Text.h"

class PlayerSelection : public engine::Component {
 public:
  static constexpr int kCharacterCount = 3;

  engine::Ref<engine::GameObject> buyBtn;
  engine::Ref<engine::GameObject> selectBtn;
  std::vector<std::string> playerTexture;  // one skin per character index
  std::shared_ptr<engine::MaterialAsset> playerMaterial;
  std::vector<engine::Ref<engine::GameObject>> PlayerAccessories;
  std::vector<int> Prices;
  engine::Ref<engine::GameObject> PriceImage;
  engine::Ref<engine::Text> PriceText;
  engine::Ref<engine::GameObject> BuyConfirmation;
  engine::Ref<engine::GameObject> InsuffecientcoinsPanel;

  // The character on show, 0..2; each engine has its own.
  static engine::EngineLocal<int> currentIndex;

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void onDisable() override;

  void Next();
  void Previous();
  void Buy();
  void BuyYes();
  void BuyNo();
  void DontBuyInApp();
  void Play();

  // Character `index` is owned ("UnlockPlayer" + index reads 1).
  static bool isUnlocked(int index);

 private:
  void refresh();
  void hideAccessoriesUpTo(int last);
  // The price of the character on show, or -1 when the scene gives none.
  int currentPrice() const;
  void dress(int index);

  // The last owned character shown: the material goes back to it when the carousel closes, so
  // browsing a character for sale never dresses the player in it.
  int lastOwned_ = 0;
};
