#pragma once
// A walk through screens by touch: steps of "tap this button until that holds", played in
// order. A step with a button counts as done only after its tap, so a state that already holds
// does not skip it; a tap that brought nothing is repeated after a while, since a panel may
// still be opening. What can cover the screen at any moment (an advert, a dialog) is answered
// first, as a player would: the advert is closed, a dialog gets its named answer.

#include <functional>
#include <string>
#include <vector>

#include "game/bot/BotTask.h"

namespace bot {

class Bot;

class TapSequence {
 public:
  struct Step {
    std::string what;                // for the report
    std::string button;              // tapped while the step waits; empty: only wait
    std::function<bool(Bot&)> done;  // what the tap brings about
    double retrySeconds = 1.0;       // tap again when nothing happened for this long
    double timeoutSeconds = 30.0;    // of game time, then the sequence fails
  };

  // `who` prefixes the report lines ("all: open the weapon store: done at ...").
  explicit TapSequence(std::string who) : who_(std::move(who)) {}

  void add(Step step) { steps_.push_back(std::move(step)); }
  // While an object named `onScreen` is up, `answer` is tapped before anything else.
  void answer(std::string onScreen, std::string button) {
    answers_.push_back({std::move(onScreen), std::move(button)});
  }
  // Forgets the steps (not the answers) so the sequence can be filled again.
  void clear();

  // Once before the first tick: the clock of the first step starts.
  void start(Bot& bot);
  // One frame: succeeded once every step is done; failed when a step timed out.
  BotStatus tick(Bot& bot);
  bool finished() const { return current_ >= steps_.size(); }
  std::string progress() const;
  // Adverts closed along the way.
  int advertsClosed() const { return advertsClosed_; }

 private:
  struct Answer {
    std::string onScreen, button;
  };
  // Taps whatever covers the screen; true when it did (nothing else this frame).
  bool interrupted(Bot& bot);

  std::string who_;
  std::vector<Step> steps_;
  std::vector<Answer> answers_;
  size_t current_ = 0;
  bool tapped_ = false;
  double lastTap_ = -1e9;
  double stepStart_ = 0;
  double lastInterruption_ = -1e9;
  int advertsClosed_ = 0;
};

}  // namespace bot
