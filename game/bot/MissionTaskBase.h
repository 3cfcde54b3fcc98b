#pragma once
// What every mission task of the bot does first: make sure the scene plays the wanted mission
// (the save is set to it and the gameplay scene started again when another one is up), walk the
// player into the mission point, and press the offer's accept button. After that the task's own
// play runs until the mission has an outcome and its result panel is up; the task then ends
// with one line: the mission, the result, the game time and the cash before and after.

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/NavWalker.h"

class CustomGameManager;

namespace bot {

class MissionTaskBase : public BotTask {
 public:
  // The offer panel's accept button, pressed with a finger like a player would.
  static constexpr const char* kAcceptButton = "OfferAccept";

  explicit MissionTaskBase(int mission) : mission_(mission) {}

  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

 protected:
  enum class Stage { Setup, Walking, Accepting, Playing, Finishing };

  // Once, the frame after the mission was accepted.
  virtual BotStatus accepted(Bot& bot) = 0;
  // Every frame while the mission runs.
  virtual BotStatus play(Bot& bot) = 0;
  // Whether the outcome is the one this task is after; `result` names it for the line.
  virtual bool expected(Bot& bot, std::string& result) = 0;

  CustomGameManager* manager(Bot& bot) const;
  int mission() const { return mission_; }
  // Walks toward `target`; false with `why` when there is no way.
  bool walkTo(Bot& bot, const engine::Vector3& target, std::string& why);
  NavWalker::Progress walkStep(Bot& bot, std::string& why);
  bool walking() const { return walking_; }
  void stopWalking(Bot& bot);

 private:
  BotStatus setup(Bot& bot);
  BotStatus finish(Bot& bot);

  int mission_;
  Stage stage_ = Stage::Setup;
  bool reloaded_ = false;
  engine::Ref<CustomGameManager> replaced_;  // the manager of the scene before the restart
  int cashBefore_ = 0;
  double acceptedAt_ = 0;
  int acceptTries_ = 0;
  int setupFrames_ = 0;
  NavWalker walker_;
  bool walking_ = false;
};

}  // namespace bot
