/*
 * Fills the result texts and types the description through a routine that reveals the accept
 * button when it finishes. Each enable binds the button and then calls the subclass through
 * shown(); a call to SetScreenAttributes starts the typing.
 */
#include "game/missions/MissionResultScreen.h"

#include "engine/core/GameObject.h"
#include "game/missions/MissionLookup.h"
#include "game/missions/TypeWriter.h"

SKYWAY_REGISTER(MissionResultScreen)
    .method("SetScreenAttributes", &MissionResultScreen::SetScreenAttributes)
    .method("OnAcceptReward", &MissionResultScreen::OnAcceptReward);

void MissionResultScreen::describe(engine::Fields& f) {
  f("objTxt", objTxt)("descriptionTxt", descriptionTxt)("rewardTxt", rewardTxt)(
      "AcceptBtn", AcceptBtn)("des", des)("reward", reward);
}

void MissionResultScreen::onEnable() {
  missions::rebind(AcceptBtn, [this] { OnAcceptReward(); });
  shown();
}

// Typing does not outlive the showing, so no letters arrive while the screen is hidden.
void MissionResultScreen::onDisable() { stopAllRoutines(); }

void MissionResultScreen::SetScreenAttributes(const std::string& missionObj,
                                              const std::string& description, int rewards) {
  if (engine::Text* t = objTxt.get()) t->setText(missionObj);
  if (engine::Text* t = rewardTxt.get()) t->setText(std::to_string(rewards));
  reward = rewards;
  // The old typing must end first, or two routines would mix their letters in one text. This stops
  // every routine of the component, including any a subclass started.
  stopAllRoutines();
  typeDescription(description);
}

void MissionResultScreen::typeDescription(const std::string& text) {
  des = text;
  if (engine::Text* t = descriptionTxt.get()) t->setText("");
  // The callbacks hold references rather than raw pointers, because the text or button may be
  // destroyed while the typing runs over many frames; they then do nothing.
  engine::Ref<engine::Text> into = descriptionTxt;
  missions::TypeWriter::Append append = [into](std::string_view letter) {
    if (engine::Text* t = into.get()) t->text += letter;
  };
  engine::Ref<engine::Button> button = AcceptBtn;
  missions::TypeWriter::Done done = [button] {
    if (engine::Button* b = button.get()) b->gameObject().setActive(true);
  };
  engine::Routine r =
      missions::TypeWriter::letterThenFrameEnd(text, std::move(append), std::move(done));
  startRoutine(std::move(r));
}

void MissionResultScreen::OnAcceptReward() { gameObject().setActive(false); }
