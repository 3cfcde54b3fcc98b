/*
 * Runs a two-mode dialog whose mode is the isPurchase flag. show stores the flag and has PopUpInit
 * apply it to the buttons and texts; each button handler then closes the dialog, and Yes first
 * passes the purchase to the store manager.
 */
#include "game/shop/PurchasingPopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/shop/SelectioStoreManager.h"

SKYWAY_REGISTER(PurchasingPopUp)
    .method("PopUpInit", &PurchasingPopUp::PopUpInit)
    .method("NoBtnClicked", &PurchasingPopUp::NoBtnClicked)
    .method("BackBtnClicked", &PurchasingPopUp::BackBtnClicked)
    .method("YesBtnClicked", &PurchasingPopUp::YesBtnClicked);

void PurchasingPopUp::describe(engine::Fields& f) {
  Component::describe(f);
  f("isPurchase", isPurchase)("PurchasingType", PurchasingType)("msg", msg)("title", title)(
      "noBtn", noBtn)("yesBtn", yesBtn)("backBtn", backBtn)("myManager", myManager);
}

void PurchasingPopUp::onEnable() {
  PopUpInit();
  engine::Log::info(std::string("isPurchasing ") + (isPurchase ? "True" : "False"));
}

void PurchasingPopUp::PopUpInit() {
  auto shown = [](const engine::Ref<engine::GameObject>& g, bool on) {
    if (g) g->setActive(on);
  };
  // The back button takes the opposite state to No and Yes, so the two sets are not switched on
  // together.
  shown(noBtn, isPurchase);
  shown(yesBtn, isPurchase);
  shown(backBtn, !isPurchase);
  if (msg) msg->setText(isPurchase ? kPurchaseMessage : kWarningMessage);
  if (title) title->setText(isPurchase ? kPurchaseTitle : kWarningTitle);
}

void PurchasingPopUp::show(bool purchase) {
  // The flag must be set before activation: a closed dialog is set up by onEnable, which reads it,
  // while an open one is refreshed directly.
  isPurchase = purchase;
  if (gameObject().activeSelf())
    PopUpInit();
  else
    gameObject().setActive(true);
}

void PurchasingPopUp::NoBtnClicked() {
  gameObject().setActive(false);
}

void PurchasingPopUp::BackBtnClicked() {
  gameObject().setActive(false);
}

// The store checks ownership and cash again, so however often Yes is pressed an item is paid
// for once.
void PurchasingPopUp::YesBtnClicked() {
  if (myManager) myManager->PurchaseItem();
  gameObject().setActive(false);
}
