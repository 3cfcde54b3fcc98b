/*
 * Types the current mission's message into currentWord through a routine, while update() copies
 * that string and the reward to the screen each frame. The message is chosen once per showing, but
 * the reward follows the manager continuously.
 */
#include "game/missions/PlayingText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/TypeWriter.h"

SKYWAY_REGISTER(PlayingText);

void PlayingText::describe(engine::Fields& f) {
  f("message", message)("rewardText", rewardText)("currentWord", currentWord)(
      "letterPause", letterPause)("myText", myText)("i", i);
}

void PlayingText::onEnable() {
  // This replaces any pause set in the scene.
  letterPause = 0.1f;
  i = CustomGameManager::currentMissionNumber.get(gameObject().engine());
  engine::Log::info("TypeText Called");
  // A mission number outside the list gives an empty text, so nothing is typed.
  const std::string text = missions::valueOf(message, i, "PlayingText.message", log_);
  missions::TypeWriter::Append append = [this](std::string_view letter) { currentWord += letter; };
  engine::Routine r = missions::TypeWriter::pauseThenLetter(text, letterPause, std::move(append), {});
  startRoutine(std::move(r));
}

void PlayingText::update() {
  if (engine::Text* t = myText.get()) t->setText(currentWord);
  if (engine::Text* reward = rewardText.get())
    if (const CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
      reward->setText("$" + std::to_string(m->missionCash()));
}
