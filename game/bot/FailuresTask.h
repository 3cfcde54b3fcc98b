#pragma once
// "failures": every way a mission can be lost, once each, one after another in one session:
// the countdown running out, the player's death, an arrest and leaving the water boundary. Each
// is played by its registered "fail:KIND:N" task; between two, the failed panel's RESTART
// brings a fresh scene. Ends with a table (kind, mission, result, game time, cash) and fails
// when any of them did not end its mission the way it names.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/bot/BotTask.h"
#include "game/bot/ChildTask.h"
#include "game/bot/TapSequence.h"

class CustomGameManager;

namespace bot {

class FailuresTask : public BotTask {
 public:
  struct Path {
    std::string kind;
    int mission;
  };
  // The missions each way is played in: a timed mission for the countdown, gangster missions
  // for the rest.
  static const std::vector<Path>& paths();

  struct Row {
    Path path;
    std::string result;  // "failed as meant", "WRONG", "MISSING"
    double seconds = 0;
    int cashBefore = 0, cashAfter = 0;
    std::string reason;
  };

  double timeLimit() const override;
  BotStatus begin(Bot& bot) override;
  BotStatus tick(Bot& bot) override;
  std::string progress(Bot& bot) const override;

  const std::vector<Row>& rows() const { return rows_; }

 private:
  enum class Stage { Starting, Playing, Restarting };

  BotStatus startPath(Bot& bot);
  BotStatus endPath(Bot& bot, const BotStatus& status);
  BotStatus finish(Bot& bot);

  Stage stage_ = Stage::Starting;
  size_t current_ = 0;
  std::unique_ptr<ChildTask> child_;
  engine::Ref<CustomGameManager> left_;
  double stageStart_ = 0;
  TapSequence taps_{"failures"};
  std::vector<Row> rows_;
};

}  // namespace bot
