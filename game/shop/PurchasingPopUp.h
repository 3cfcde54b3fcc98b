#pragma once
// The stores' confirmation dialog: in purchase mode it asks "Are you sure you want to
// Purchase?" with Yes and No; in warning mode it says the cash is short, with a back button.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class SelectioStoreManager;

class PurchasingPopUp : public engine::Component {
 public:
  static constexpr const char* kPurchaseMessage = "Are you sure you want to Purchase?";
  static constexpr const char* kPurchaseTitle = "Confirmation";
  static constexpr const char* kWarningMessage = "Not Enough Gold To Buy This \n Go To Store";
  static constexpr const char* kWarningTitle = "Warning";

  bool isPurchase = false;
  bool PurchasingType = false;  // kept for the scene data; not read
  engine::Ref<engine::Text> msg;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::GameObject> noBtn;
  engine::Ref<engine::GameObject> yesBtn;
  engine::Ref<engine::GameObject> backBtn;
  engine::Ref<SelectioStoreManager> myManager;

  void describe(engine::Fields& f) override;
  void onEnable() override;

  void PopUpInit();
  void NoBtnClicked();
  void BackBtnClicked();
  void YesBtnClicked();

  // Shows the dialog in a mode; a dialog already up takes the new mode at once.
  void show(bool purchase);
};
