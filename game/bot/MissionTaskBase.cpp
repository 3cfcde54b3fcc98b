/*
 * Plays one mission as a state machine: begin makes the first setup attempt, tick repeats it until
 * a walk is planned, and from then on each stage hands over by writing stage_, which the next tick
 * reads. The manager is looked up on each call instead of being kept, because a scene restart
 * replaces it. Derived tasks plug in through accepted, play and expected, and can use the same
 * walking helpers as the walk to the mission point.
 */
#include "game/bot/MissionTaskBase.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/Prefs.h"
#include "game/bot/Bot.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "game/state/Constants.h"
#include "game/state/PreferenceKeys.h"

namespace bot {

CustomGameManager* MissionTaskBase::manager(Bot& bot) const {
  return CustomGameManager::Instance.get(bot.engine());
}

BotStatus MissionTaskBase::begin(Bot& bot) { return setup(bot); }

// Runs again on each tick until the walk is planned or something fails, so every early return has
// to leave state the next call can pick up. One restart is allowed: if mission 3 is wanted and the
// scene plays 1, the first call saves 3 and loads, later calls wait for a new manager, and a new
// manager with any number but 3 is a failure, not a reason to load again.
BotStatus MissionTaskBase::setup(Bot& bot) {
  CustomGameManager* m = manager(bot);
  if (!m) {
    if (reloaded_) return BotStatus::running();  // the scene is being loaded again
    return BotStatus::failed(fmt::format("mission {}: no mission manager in the scene", mission_));
  }
  // Without this test the old manager, still reporting its old mission, would be mistaken for a
  // restart that did not take.
  if (reloaded_ && m == replaced_.get()) return BotStatus::running();  // loads at the frame's end
  if (m->mission() != mission_) {
    if (reloaded_)
      return BotStatus::failed(
          fmt::format("mission {}: the scene plays mission {} after a restart", mission_, m->mission()));
    // The save decides which mission the scene plays: set it and start the scene again, as a
    // player who picked the mission in the menu would find it.
    engine::Prefs::setInt(PreferenceKeys::CurrentMission, mission_);
    bot.engine().sceneManager().loadScene("gameplay");
    reloaded_ = true;
    replaced_ = m;
    bot.say(fmt::format("mission {}: the save is set to it and the gameplay scene restarted", mission_));
    return BotStatus::running();
  }
  const MissionPoint* point = MissionPoint::instance.get(bot.engine());
  // Nine calls without a point are waited out; the tenth fails.
  if (!point) {
    // The manager switches the mission's objects on before the scene's first frame.
    if (++setupFrames_ < 10) return BotStatus::running();
    return BotStatus::failed(fmt::format("mission {}: no mission point", mission_));
  }
  // Read before the walk, so the closing line can show what the mission did to the cash.
  cashBefore_ = Constants::GetTotalCash();
  std::string why;
  if (!walkTo(bot, point->transform().position(), why))
    return BotStatus::failed(fmt::format("mission {}: to the mission point: {}", mission_, why));
  stage_ = Stage::Walking;
  return BotStatus::running();
}

bool MissionTaskBase::walkTo(Bot& bot, const engine::Vector3& target, std::string& why) {
  walking_ = walker_.start(bot, target, why);
  return walking_;
}

// Arrived and Stuck both clear walking_, so only the returned progress tells them apart.
NavWalker::Progress MissionTaskBase::walkStep(Bot& bot, std::string& why) {
  const NavWalker::Progress p = walker_.step(bot, why);
  if (p != NavWalker::Progress::Walking) walking_ = false;
  return p;
}

void MissionTaskBase::stopWalking(Bot& bot) {
  walking_ = false;
  bot.stopMoving();
}

BotStatus MissionTaskBase::tick(Bot& bot) {
  CustomGameManager* m = manager(bot);
  // Setup comes before the null check because a missing manager is normal while the scene reloads;
  // in later stages it ends the task.
  if (stage_ == Stage::Setup) return setup(bot);
  if (!m) return BotStatus::failed(fmt::format("mission {}: the mission manager is gone", mission_));
  std::string why;
  switch (stage_) {
    case Stage::Setup:
      break;
    case Stage::Walking: {
      // The panel is looked at before stepping, so an offer that opens early ends the walk even if
      // the walker is still short of its goal.
      engine::GameObject* offer = m->MissionHandlerPanel.get();
      if (offer && offer->activeInHierarchy()) {
        stopWalking(bot);
        stage_ = Stage::Accepting;
        return BotStatus::running();
      }
      if (walkStep(bot, why) == NavWalker::Progress::Stuck)
        return BotStatus::failed(fmt::format("mission {}: to the mission point: {}", mission_, why));
      // Stuck has already returned, so a cleared walking_ means arrival here, and the offer must
      // be open by this same tick.
      if (!walking_ && !(offer && offer->activeInHierarchy()))
        return BotStatus::failed(
            fmt::format("mission {}: at the mission point, but no offer is shown", mission_));
      return BotStatus::running();
    }
    case Stage::Accepting:
      // Tested before pressing, so a press that took effect since the last tick is not repeated.
      if (m->isMissionStart) {
        stage_ = Stage::Playing;
        acceptedAt_ = bot.time();
        bot.say(fmt::format("mission {}: accepted at {:.1f} s", mission_, bot.time()));
        return accepted(bot);
      }
      // Allows 30 presses, one a tick; the 31st try fails.
      if (++acceptTries_ > 30)
        return BotStatus::failed(fmt::format("mission {}: the accept button does nothing", mission_));
      if (!bot.pressButton(kAcceptButton, why))
        return BotStatus::failed(fmt::format("mission {}: cannot press accept: {}", mission_, why));
      return BotStatus::running();
    case Stage::Playing: {
      // Checked ahead of play, which therefore never runs once the outcome is known. Movement and
      // fire are let go here because play is no longer there to do it.
      if (m->outcome() != CustomGameManager::Outcome::None) {
        stopWalking(bot);
        bot.setFire(false);
        stage_ = Stage::Finishing;
        return BotStatus::running();
      }
      return play(bot);
    }
    case Stage::Finishing:
      return finish(bot);
  }
  return BotStatus::running();
}

// Relies on tick having ruled out a null manager. The outcome picks which panel to wait for, but
// expected alone decides success, so a task can also be after a failed mission.
BotStatus MissionTaskBase::finish(Bot& bot) {
  CustomGameManager* m = manager(bot);
  bot.stopMoving();
  const bool completed = m->outcome() == CustomGameManager::Outcome::Completed;
  engine::GameObject* panel = completed ? m->CongratulationScreen.get() : m->MissionFailedPanel.get();
  if (!panel || !panel->activeInHierarchy()) return BotStatus::running();  // shown a little later
  std::string result;
  const bool ok = expected(bot, result);
  const std::string line =
      fmt::format("mission {}: {} at {:.1f} s of game time, cash {} -> {}", mission_, result,
                  bot.time(), cashBefore_, Constants::GetTotalCash());
  return ok ? BotStatus::succeeded(line) : BotStatus::failed(line);
}

std::string MissionTaskBase::progress(Bot& bot) const {
  CustomGameManager* m = manager(bot);
  const char* stage = "setting up";
  switch (stage_) {
    case Stage::Setup: stage = "setting up"; break;
    case Stage::Walking: stage = "walking to the mission point"; break;
    case Stage::Accepting: stage = "accepting the offer"; break;
    case Stage::Playing: stage = "playing"; break;
    case Stage::Finishing: stage = "waiting for the result panel"; break;
  }
  return fmt::format("mission {}: {} ({} kills, cash {})", mission_, stage, m ? m->killed : 0,
                     Constants::GetTotalCash());
}

}  // namespace bot
