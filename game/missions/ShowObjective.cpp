/*
 * Chooses the objective text when the component is enabled and refreshes the reward on each
 * update. Both take their mission data from the engine's CustomGameManager.
 */
#include "game/missions/ShowObjective.h"

#include "engine/core/GameObject.h"
#include "game/missions/CustomGameManager.h"

SKYWAY_REGISTER(ShowObjective);

void ShowObjective::describe(engine::Fields& f) {
  f("message", message)("rewardText", rewardText)("currentWord", currentWord)(
      "letterPause", letterPause)("myText", myText)("i", i);
}

void ShowObjective::onEnable() {
  letterPause = 0.1f;
  engine::Engine& e = gameObject().engine();
  i = CustomGameManager::currentMissionNumber.get(e);
  const CustomGameManager* m = CustomGameManager::Instance.get(e);
  engine::Text* text = missions::refOf(myText, "ShowObjective.myText", log_);
  // Without a text to write to there is nothing to choose, so the manager's state is not looked
  // at.
  if (!text) return;
  if (m && m->isMissionStart)
    text->setText(missions::valueOf(message, i, "ShowObjective.message", log_));
  else
    text->setText(kNoMission);
}

void ShowObjective::update() {
  engine::Text* reward = rewardText.get();
  // The reward label is optional; the "$" and the manager's mission cash are joined only when it
  // exists.
  if (!reward) return;
  if (const CustomGameManager* m = CustomGameManager::Instance.get(gameObject().engine()))
    reward->setText("$" + std::to_string(m->missionCash()));
}
