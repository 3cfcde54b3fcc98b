#pragma once
// The list-style character store: each entry shows name, description, price and portrait and
// can be bought for cash; the owned entries form a radio group whose chosen entry becomes the
// selected player. Each entry's status is stored under its name + "_Status".

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

struct PlayerItem {
  static constexpr const char* kUnpurchased = "Unpurchased";
  static constexpr const char* kPurchased = "Purchased";
  static constexpr const char* kSelected = "Selected";

  std::string Name = "Player Name";
  std::string Description = "Please add description";
  int CashValue = 550;
  engine::Ref<engine::Text> NameTxt;
  engine::Ref<engine::Text> DescriptionTxt;
  engine::Ref<engine::Text> CashValueTxt;
  engine::Ref<engine::Button> CashBtn;
  engine::Ref<engine::Image> ProfileIcon;
  std::string ProfileSprite;
  engine::Ref<engine::Toggle> Selected;
  bool isPurchased = false;

  void describe(engine::Fields& f);
  void UpdateUI();
  // The stored status, empty when absent.
  std::string status() const;
};

class Shopping : public engine::Component {
 public:
  bool isShop = false;
  engine::Ref<engine::ToggleGroup> PlayerToggleGroup;
  std::vector<PlayerItem> Players;
  bool isReady = true;
  std::string TextInfo;

  void describe(engine::Fields& f) override;
  void start() override;

  void UpdatePlayerStore();
  void BuyFromCash(int Value, std::string itemName);
  void SelectPlayer(std::string pname);
  void SelectPlayer(bool value);
  void SwitchToggleShop();
  void SwitchToggle();

 private:
  PlayerItem* find(const std::string& name);
  void setUpOwned(PlayerItem& item);
  void setUpUnowned(PlayerItem& item);
  bool rebuilding_ = false;
};
