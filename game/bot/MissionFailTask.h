#pragma once
// "fail:KIND:N": the bot accepts mission N and lets it fail the way KIND names: "countdown"
// (stands still until the timer runs out), "death" (walks among the mission's gangsters and does
// not fight back) or "arrest" (a police car is called, as a killing in the street does, and the
// bot walks into it). The task succeeds only when the mission failed in that way.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/MissionTaskBase.h"

namespace bot {

class MissionFailTask : public MissionTaskBase {
 public:
  enum class Kind { Countdown, Death, Arrest };

  MissionFailTask(Kind kind, int mission) : MissionTaskBase(mission), kind_(kind) {}

  double timeLimit() const override { return 420.0; }

 protected:
  BotStatus accepted(Bot& bot) override;
  BotStatus play(Bot& bot) override;
  bool expected(Bot& bot, std::string& result) override;

 private:
  Kind kind_;
  engine::Ref<engine::GameObject> target_;  // the gang to stand among, or the police car
};

}  // namespace bot
