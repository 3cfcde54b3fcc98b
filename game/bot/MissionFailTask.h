#pragma once
// "fail:KIND:N": the bot accepts mission N and lets it fail the way KIND names: "countdown"
// (stands still until the timer runs out), "death" (walks among the mission's gangsters and does
// not fight back), "arrest" (the player shoots a pedestrian down, whose death calls the
// police, and walks into the police car that comes) or "water" (walks off the nearest shore,
// out of the area the player must stay in, into the sea). The task succeeds only when the
// mission failed in that way.

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/bot/MissionTaskBase.h"
#include "game/bot/StreetTask.h"

namespace bot {

class MissionFailTask : public MissionTaskBase {
 public:
  enum class Kind { Countdown, Death, Arrest, Water };
  // How far past the shore the walk into the sea aims.
  static constexpr float kPastTheShore = 6.0f;

  MissionFailTask(Kind kind, int mission) : MissionTaskBase(mission), kind_(kind) {}

  double timeLimit() const override { return 420.0; }

 protected:
  BotStatus accepted(Bot& bot) override;
  BotStatus play(Bot& bot) override;
  bool expected(Bot& bot, std::string& result) override;

 private:
  Kind kind_;
  engine::Ref<engine::GameObject> target_;  // the gang to stand among
  engine::Vector3 seaward_{0};              // out of the water boundary, the shortest way
  // The streets' mesh ends well inside the shore: this walk may leave it for a long last leg.
  NavWalker shore_{shoreWalk()};
  bool toTheShore_ = false;
  static NavWalker::Settings shoreWalk() {
    NavWalker::Settings s;
    s.snapDistance = 250.0f;
    return s;
  }
  // An arrest is earned the way a player earns one: a pedestrian shot down calls the police.
  std::unique_ptr<StreetTask> crime_;
};

}  // namespace bot
