#pragma once
// One item button of the tabbed store. The item's name is its display name and its ownership
// key (1 = owned), so two items with one name share ownership; a name that is one of the game's
// fixed preference keys is refused, since buying would overwrite that key.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class SelectioStoreManager;

class StoreItem : public engine::Component {
 public:
  std::string itemName;
  float itemDamage = 0;
  float itemAttackSpped = 0;
  int itemPrice = 0;
  engine::Ref<engine::Image> itemImage;
  engine::Ref<SelectioStoreManager> myManager;  // found at creation
  engine::Ref<engine::Button> btn_StoreItem;
  int equiped_id = 0;  // weapon number handed to the mission manager

  void describe(engine::Fields& f) override;
  void awake() override;

  void OnItem();
  // The name can serve as an ownership key.
  bool isValid() const;
  bool isOwned() const;
};
