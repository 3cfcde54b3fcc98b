/*
 * Runs the pause dialog and stores the look sensitivity. LeaveThisMission sets up the buttons and
 * texts, and the closing methods switch the object off. The time scale is restored in onDisable,
 * so the closing methods need not do it themselves.
 */
#include "game/missions/UIPauseGame.h"

#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "game/missions/MissionLookup.h"
#include "game/state/PreferenceKeys.h"

SKYWAY_REGISTER(UIPauseGame)
    .method("LeaveThisMission", &UIPauseGame::LeaveThisMission)
    .method("GoToMainMenu", &UIPauseGame::GoToMainMenu)
    .method("ClosePanel", &UIPauseGame::ClosePanel)
    .method("UpdateSensTxt", &UIPauseGame::UpdateSensTxt);

namespace {

// The label is looked for on the button's first child only. The child count is checked first
// because child(0) needs one to exist; a first child without a Text is left alone.
void setLabel(const engine::Ref<engine::Button>& button, const char* label) {
  engine::Button* b = button.get();
  if (!b || b->gameObject().childCount() == 0) return;
  if (auto* t = b->gameObject().child(0).getComponent<engine::Text>()) t->setText(label);
}

}  // namespace

void UIPauseGame::describe(engine::Fields& f) {
  f("NoBtn", NoBtn)("YesBtn", YesBtn)("TitleTxt", TitleTxt)("DescriptionTxt", DescriptionTxt)(
      "SensSlider", SensSlider)("SensTxt", SensTxt)("SensValue", SensValue);
}

// Sets a fixed 1, not the scale that was in force before the pause.
void UIPauseGame::onDisable() { engine::Time::setTimeScale(1); }

void UIPauseGame::LeaveThisMission() {
  missions::rebind(YesBtn, [this] { ClosePanel(); });
  missions::rebind(NoBtn, [this] { ClosePanel(); });
  setLabel(YesBtn, "Home");
  setLabel(NoBtn, "Resume");
  if (engine::Text* t = TitleTxt.get()) t->setText("Pause");
  if (engine::Text* t = DescriptionTxt.get()) t->setText("Do you resume the Game?");
}

void UIPauseGame::GoToMainMenu() { gameObject().setActive(false); }

void UIPauseGame::ClosePanel() { gameObject().setActive(false); }

void UIPauseGame::UpdateSensTxt(float Value) {
  if (engine::Text* t = SensTxt.get()) t->setText(engine::TextFormat::pattern(Value, "0.0f"));
  SensValue = Value;
  // Stored on each change, so closing the panel needs no save step.
  engine::Prefs::setFloat(PreferenceKeys::MouseSensitivity, Value);
}
