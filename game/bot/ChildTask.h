#pragma once
// One registered bot task played as a step of a longer one ("all" plays "mission:0" to
// "mission:8" this way). The task is found by its registered name, so a task that lands later
// joins without a change here; a name nobody registered is reported as missing rather than
// played. The child gets the same frames as its parent and is held to its own game-time limit.

#include <memory>
#include <string>

#include "game/bot/BotTask.h"

namespace bot {

class Bot;

class ChildTask {
 public:
  explicit ChildTask(std::string name, const BotTaskArgs& args = {});
  ~ChildTask();
  ChildTask(ChildTask&&) noexcept;
  ChildTask& operator=(ChildTask&&) noexcept;

  const std::string& name() const { return name_; }
  // No task is registered under the name.
  bool missing() const { return !task_; }

  // The child's begin, on the scene as it stands now; a missing task fails here.
  BotStatus begin(Bot& bot);
  // One frame of the child, before the engine steps. Fails once the child has used up its own
  // time limit, with its progress line.
  BotStatus tick(Bot& bot);
  // Game time since begin.
  double seconds(const Bot& bot) const;
  std::string progress(Bot& bot) const;
  int advertsClosed() const { return advertsClosed_; }

 private:
  std::string name_;
  std::unique_ptr<BotTask> task_;
  double start_ = 0;
  static constexpr double kAdvertTapEvery = 0.25;  // the close takes a frame or two
  double lastAdvertTap_ = -1e9;
  int advertsClosed_ = 0;
};

}  // namespace bot
