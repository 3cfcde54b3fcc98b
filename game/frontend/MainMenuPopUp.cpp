/*
 * One dialog object is refilled for each question instead of being built anew. A caller goes
 * through a preset or the one-button form, which resets the buttons, writes the texts, binds the
 * callbacks and only then shows the dialog. SetPopUpDetails does the filling alone and leaves
 * showing to its caller. Each binding clears the earlier listeners first, so what a click does
 * depends on the last setup.
 */
#include "game/frontend/MainMenuPopUp.h"

#include "engine/core/GameObject.h"

SKYWAY_REGISTER(MainMenuPopUp)
    .method("ResetPopup", &MainMenuPopUp::ResetPopup)
    .method("PositiveButtonCallBack", &MainMenuPopUp::PositiveButtonCallBack)
    .method("NegativeButtonCallBack", &MainMenuPopUp::NegativeButtonCallBack);

namespace {

// A missing button or a button without a text child is skipped, so a partly wired dialog still
// works.
void setLabel(const engine::Ref<engine::Button>& button, const std::string& text) {
  if (!button) return;
  if (auto* label = button->getComponentInChildren<engine::Text>(true)) label->setText(text);
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

}  // namespace

void MainMenuPopUp::describe(engine::Fields& f) {
  Component::describe(f);
  f("headingText", headingText)("instructionText", instructionText)(
      "positiveButton", positiveButton)("negativeButton", negativeButton)("Dialog", Dialog);
}

void MainMenuPopUp::start() {
  // Hiding comes before the claim, so a surplus copy hides its own dialog too before it goes.
  if (Dialog && Dialog->activeSelf()) Dialog->setActive(false);
  if (!instance.claim(*this)) {
    // The shared dialog already exists: this copy binds nothing, so its buttons never call
    // into a component that is about to go.
    engine::Object::destroy(this);
    return;
  }
  // The buttons may outlive this component, so the listeners hold a Ref and test it at each click.
  engine::Ref<MainMenuPopUp> self(this);
  bind(positiveButton, [self] {
    if (self) self->PositiveButtonCallBack();
  });
  bind(negativeButton, [self] {
    if (self) self->NegativeButtonCallBack();
  });
}

// Gives up the shared slot so that it does not keep naming a destroyed component.
void MainMenuPopUp::onDestroy() {
  instance.release(*this);
}

void MainMenuPopUp::bind(const engine::Ref<engine::Button>& button, Callback call) {
  if (!button) return;
  button->onClick.removeAllListeners();
  button->onClick.addListener(std::move(call));
}

void MainMenuPopUp::closeDialog() {
  if (Dialog) Dialog->setActive(false);
}

// Fills in the dialog without opening it, and renames this object to popUpName. An empty callback
// falls back to closing the dialog.
void MainMenuPopUp::SetPopUpDetails(const std::string& popUpName, const std::string& heading,
                                    const std::string& positiveButtonText,
                                    const std::string& negativeButtonText,
                                    const std::string& instruction, Callback positiveCall,
                                    Callback negativeCall) {
  // SetSB_popup hides this button, so a two-button dialog shown after it has to bring the button
  // back.
  if (negativeButton) negativeButton->gameObject().setActive(true);
  gameObject().setName(popUpName);
  setText(headingText, heading);
  setText(instructionText, instruction);
  setLabel(positiveButton, positiveButtonText);
  setLabel(negativeButton, negativeButtonText);
  engine::Ref<MainMenuPopUp> self(this);
  // Binding replaces what the button ran before, so a dialog shown many times runs each call
  // once.
  if (positiveCall)
    bind(positiveButton, std::move(positiveCall));
  else
    bind(positiveButton, [self] {
      if (self) self->PositiveButtonCallBack();
    });
  if (negativeCall)
    bind(negativeButton, std::move(negativeCall));
  else
    bind(negativeButton, [self] {
      if (self) self->NegativeButtonCallBack();
    });
}

// Resets first, so no listener from an earlier question stays on the hidden negative button.
void MainMenuPopUp::SetSB_popup(const std::string& popUpName, const std::string& heading,
                                const std::string& instruction,
                                const std::string& positiveButtonText, Callback positiveCall) {
  ResetPopup();
  gameObject().setName(popUpName);
  setText(headingText, heading);
  setText(instructionText, instruction);
  setLabel(positiveButton, positiveButtonText);
  if (negativeButton) negativeButton->gameObject().setActive(false);
  engine::Ref<MainMenuPopUp> self(this);
  // Unlike SetPopUpDetails, this wraps the callback so that closing always follows it. The Ref is
  // tested after the call because the callback may have destroyed this component.
  bind(positiveButton, [self, call = std::move(positiveCall)] {
    if (call) call();
    if (self) self->PositiveButtonCallBack();
  });
  if (Dialog) Dialog->setActive(true);
}

// Leaves both buttons without listeners from code, closing ones included, so a bind has to follow
// before the dialog is of use.
void MainMenuPopUp::ResetPopup() {
  if (positiveButton) positiveButton->onClick.removeAllListeners();
  if (negativeButton) {
    negativeButton->onClick.removeAllListeners();
    negativeButton->gameObject().setActive(true);
  }
}

void MainMenuPopUp::PositiveButtonCallBack() {
  closeDialog();
}

void MainMenuPopUp::NegativeButtonCallBack() {
  closeDialog();
}

// The heading doubles as the object's name. No negative callback is passed, so "No" just closes
// the dialog, while a given positive callback runs alone and leaves it open.
void MainMenuPopUp::showPreset(const Preset& preset, Callback positiveCall) {
  ResetPopup();
  SetPopUpDetails(preset.heading, preset.heading, "Yes", "No", preset.question,
                  std::move(positiveCall));
  if (Dialog) Dialog->setActive(true);
}

void MainMenuPopUp::PrivcyPolicy(Callback positiveCall) {
  showPreset(kPrivcyPolicy, std::move(positiveCall));
}

void MainMenuPopUp::MoreGames(Callback positiveCall) {
  showPreset(kMoreGames, std::move(positiveCall));
}

void MainMenuPopUp::Rateus(Callback positiveCall) {
  showPreset(kRateus, std::move(positiveCall));
}

void MainMenuPopUp::Exit(Callback positiveCall) {
  showPreset(kExit, std::move(positiveCall));
}

void MainMenuPopUp::WatchVideo(Callback positiveCall) {
  showPreset(kWatchVideo, std::move(positiveCall));
}

void MainMenuPopUp::Congrats(Callback positiveCall) {
  engine::Ref<MainMenuPopUp> self(this);
  // The wrapper is never empty, so SetPopUpDetails binds it even when the caller gave no callback.
  // The dialog therefore closes after "Yes" here, which the other presets leave to their callback.
  showPreset(kCongrats, [self, call = std::move(positiveCall)] {
    if (call) call();
    if (self) self->closeDialog();
  });
}
