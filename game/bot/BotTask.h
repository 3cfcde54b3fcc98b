#pragma once
// A named job for the bot ("walk", "fight"): it starts once the scene is up, then acts once per
// frame until it succeeds or fails with a reason. Tasks only read the scene and act through the
// Bot, so a task that succeeds shows a player could do it.

#include <string>

namespace bot {

class Bot;

struct BotStatus {
  enum class State { Running, Succeeded, Failed };
  State state = State::Running;
  std::string reason;  // what happened: the success line or the failure's cause

  static BotStatus running() { return {}; }
  static BotStatus succeeded(std::string why) { return {State::Succeeded, std::move(why)}; }
  static BotStatus failed(std::string why) { return {State::Failed, std::move(why)}; }
  bool done() const { return state != State::Running; }
};

// What the command line passes a task.
struct BotTaskArgs {
  std::string target;  // an object name; empty: the task's own default
  int loops = 1;       // how many times a task that can repeat plays through
  double minutes = 0;  // game time a repeating task keeps going for; 0: its own default
};

class BotTask {
 public:
  virtual ~BotTask() = default;

  // The scene the task plays in (a build-list name), and how much game time it may take.
  virtual std::string scene() const { return "gameplay"; }
  virtual double timeLimit() const { return 300.0; }

  // Once, after the scene has loaded and before the first frame: find what the task needs.
  virtual BotStatus begin(Bot& bot) = 0;
  // Once per frame, before the engine steps.
  virtual BotStatus tick(Bot& bot) = 0;
  // What the task is doing now, for a time-out message.
  virtual std::string progress(Bot& bot) const = 0;
};

}  // namespace bot
