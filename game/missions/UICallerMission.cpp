/*
 * Plays a short phone exchange on enable. A random caller line is typed first, and its completion
 * callback picks and types the player's answer. The answer gets no callback, so the chain ends
 * there. Disabling stops the typing, and either button hides the call.
 */
#include "game/missions/UICallerMission.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/missions/TypeWriter.h"

SKYWAY_REGISTER(UICallerMission)
    .method("OnYesPress", &UICallerMission::OnYesPress)
    .method("OnNoPress", &UICallerMission::OnNoPress);

void UICallerMission::describe(engine::Fields& f) {
  f("callerMessages", callerMessages)("playerMessages", playerMessages)("playerMsg", playerMsg)(
      "callerMsg", callerMsg)("yesBtn", yesBtn)("noBtn", noBtn);
}

// Returns a pointer into the list, valid only while the list is unchanged. An empty list gives a
// warning and null, which callers take as nothing to type.
const std::string* UICallerMission::pick(const std::vector<std::string>& list, const char* what) {
  if (list.empty()) {
    log_.warn(what, std::string(what) + " is empty; nothing typed");
    return nullptr;
  }
  return &list[static_cast<size_t>(
      gameObject().engine().random().range(0, static_cast<int>(list.size())))];
}

void UICallerMission::type(const engine::Ref<engine::Text>& target, const std::string& message,
                           bool thenPlayer) {
  // Letters are appended, so the old line has to go first.
  if (engine::Text* t = target.get()) t->setText("");
  // The closure holds its own reference and checks it for each letter, so a missing text is
  // skipped.
  engine::Ref<engine::Text> into = target;
  missions::TypeWriter::Append append = [into](std::string_view letter) {
    if (engine::Text* t = into.get()) t->text += letter;
  };
  missions::TypeWriter::Done done;
  if (thenPlayer)
    done = [this] {
      if (const std::string* answer = pick(playerMessages, "UICallerMission.playerMessages"))
        type(playerMsg, *answer, false);
    };
  engine::Routine r =
      missions::TypeWriter::pauseThenLetter(message, kLetterPause, std::move(append), std::move(done));
  // No running routine is stopped here: the answer is started from the end of the caller line's
  // own routine.
  startRoutine(std::move(r));
}

void UICallerMission::onEnable() {
  missions::rebind(yesBtn, [this] { OnYesPress(); });
  missions::rebind(noBtn, [this] { OnNoPress(); });
  if (engine::Text* t = playerMsg.get()) t->setText("");
  const std::string* line = pick(callerMessages, "UICallerMission.callerMessages");
  // A line still being typed would otherwise mix its letters with the new one.
  stopAllRoutines();
  if (line) type(callerMsg, *line, true);
}

void UICallerMission::onDisable() { stopAllRoutines(); }

void UICallerMission::hideCall() {
  if (engine::GameObject* parent = gameObject().parentObject()) parent->setActive(false);
  gameObject().setActive(false);
}

void UICallerMission::OnYesPress() { hideCall(); }

void UICallerMission::OnNoPress() { hideCall(); }
