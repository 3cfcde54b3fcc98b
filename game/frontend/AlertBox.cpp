/*
 * Fills in an alert, shows it and runs its named action when the button is clicked. The click
 * listener lives only from onEnable to onDisable.
 */
#include "game/frontend/AlertBox.h"

#include "engine/core/GameObject.h"

SKYWAY_REGISTER(AlertBox).method("DoAction", &AlertBox::DoAction);

void AlertBox::describe(engine::Fields& f) {
  Component::describe(f);
  f("titleTxt", titleTxt)("descTxt", descTxt)("btnTxt", btnTxt)("actionBtn", actionBtn)(
      "actionOfBtn", actionOfBtn);
}

void AlertBox::onEnable() {
  if (!actionBtn) return;
  // Clears the button's other runtime listeners too, so one click runs DoAction once.
  actionBtn->onClick.removeAllListeners();
  // The listener holds a reference it tests on each click, not a bare this.
  engine::Ref<AlertBox> self(this);
  actionBtn->onClick.addListener([self] {
    if (self) self->DoAction();
  });
}

void AlertBox::onDisable() {
  if (actionBtn) actionBtn->onClick.removeAllListeners();
}

void AlertBox::Setup(const std::string& title, const std::string& des,
                     const std::string& btnString, const std::string& action) {
  if (titleTxt) titleTxt->setText(title);
  if (descTxt) descTxt->setText(des);
  if (btnTxt) btnTxt->setText(btnString);
  actionOfBtn = action;
  // Comes last, so texts and action are set before the alert appears.
  gameObject().setActive(true);
}

void AlertBox::DoAction() {
  if (actionOfBtn == "ok") gameObject().setActive(false);
}
