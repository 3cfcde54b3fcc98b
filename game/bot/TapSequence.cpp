/*
 * Plays a list of taps against the running game, one frame per tick. Each tick passes the finished
 * steps, checks the time limit, deals with whatever covers the screen, and only then presses the
 * current button. Call start() before the first tick: the time limit counts from stepStart_, which
 * clear() leaves alone.
 */
#include "game/bot/TapSequence.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "game/bot/Bot.h"

namespace bot {
namespace {

// An answer is given at most this often: the dialog or advert needs a frame or two to go.
constexpr double kAnswerEvery = 0.25;

}  // namespace

void TapSequence::clear() {
  steps_.clear();
  current_ = 0;
  tapped_ = false;
  lastTap_ = -1e9;
}

void TapSequence::start(Bot& bot) {
  current_ = 0;
  tapped_ = false;
  lastTap_ = -1e9;
  stepStart_ = bot.time();
}

bool TapSequence::interrupted(Bot& bot) {
  // For 0.25 s after an answer only an advert holds the sequence back; a dialog still up does not.
  if (bot.time() - lastInterruption_ < kAnswerEvery) return bot.advertShown();
  std::string why;
  if (bot.advertShown()) {
    if (bot.closeAdvert(why)) {
      ++advertsClosed_;
      lastInterruption_ = bot.time();
    }
    return true;  // nothing under an advert can be touched anyway
  }
  for (const Answer& a : answers_) {
    if (!bot.engine().findObject(a.onScreen)) continue;
    if (bot.pressButton(a.button, why)) {
      bot.say(fmt::format("{}: answered \"{}\" with \"{}\" at {:.1f} s", who_, a.onScreen, a.button,
                          bot.time()));
      lastInterruption_ = bot.time();
      return true;
    }
  }
  return false;
}

BotStatus TapSequence::tick(Bot& bot) {
  // Wait-only steps that already hold pass together in one frame; a step with a button ends the
  // loop, since tapped_ has just been cleared.
  while (current_ < steps_.size() && (steps_[current_].button.empty() || tapped_) &&
         steps_[current_].done(bot)) {
    bot.say(fmt::format("{}: {}: done at {:.1f} s", who_, steps_[current_].what, bot.time()));
    ++current_;
    tapped_ = false;
    lastTap_ = -1e9;
    stepStart_ = bot.time();
  }
  if (finished())
    return BotStatus::succeeded(fmt::format("{}: all {} steps done", who_, steps_.size()));
  const Step& step = steps_[current_];
  if (bot.time() - stepStart_ > step.timeoutSeconds)
    return BotStatus::failed(
        fmt::format("{}: {}: nothing after {:.0f} s", who_, step.what, step.timeoutSeconds));
  if (interrupted(bot)) return BotStatus::running();
  // The -1e9 in lastTap_ lets a step's first tap go at once. With retrySeconds 1.0, a tap at 5.0 s
  // is repeated from 6.0 s on.
  if (step.button.empty() || bot.time() - lastTap_ < step.retrySeconds) return BotStatus::running();
  std::string why;
  // A button not up yet is tried again next frame.
  if (bot.pressButton(step.button, why)) {
    lastTap_ = bot.time();
    tapped_ = true;
  }
  return BotStatus::running();
}

std::string TapSequence::progress() const {
  if (finished()) return "done";
  return fmt::format("step {} of {}: {}", current_ + 1, steps_.size(), steps_[current_].what);
}

}  // namespace bot
