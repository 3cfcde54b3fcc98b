#pragma once
// "mission:N": the bot plays on-foot mission N to completion: it accepts the mission at the
// mission point, then walks the check points one after another as each appears, or fights the
// mission's gangsters until none stands, and waits for the completed panel.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/FightTask.h"
#include "game/bot/MissionTaskBase.h"

namespace bot {

class MissionTask : public MissionTaskBase {
 public:
  explicit MissionTask(int mission) : MissionTaskBase(mission) {}

  double timeLimit() const override { return 360.0; }

 protected:
  BotStatus accepted(Bot& bot) override;
  BotStatus play(Bot& bot) override;
  bool expected(Bot& bot, std::string& result) override;

 private:
  enum class Plan { CheckPoints, Fight };
  engine::GameObject* nextCheckPoint(Bot& bot) const;

  Plan plan_ = Plan::CheckPoints;
  std::unique_ptr<FightTask> fight_;
  bool fightStarted_ = false;
  bool fightDone_ = false;
  engine::Ref<engine::GameObject> heading_;
};

}  // namespace bot
