/*
 * Runs an errand as a state machine that goes stage by stage from boarding a vehicle to getting
 * off it. begin checks the scene and notes the cash; each tick then tests what can go wrong in the
 * current stage and stays, moves on or ends the run. setOff gives driver_ a route and drive
 * advances it, while stageTime_ restarts for both legs and both waits so that each is timed on its
 * own. Whether the cargo exists, is on board or is off again comes from the virtual hooks of the
 * derived task. begin has to succeed before tick, which relies on the pick-up and the boarding set
 * up there.
 */
#include "game/bot/ErrandTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/LaneRoute.h"
#include "game/missions/CustomGameManager.h"
#include "game/state/Constants.h"
#include "kits/driving/TrafficSystem.h"

namespace bot {
namespace {

namespace math = engine::math;

constexpr double kLegSeconds = 60;   // a leg not driven in this long has failed
constexpr double kPaySeconds = 5;    // standing at the destination, the pay comes within this
constexpr float kToDestination = 4;  // m it pulls out before turning for the destination
constexpr float kToPickUp = 8;       // m it pulls out of the kerb before turning for the pick-up

}  // namespace

// Failures found in this class end here, so the driver is released whichever stage gave up. The
// task's word goes in front of the reason, as in "delivery: the player died".
BotStatus ErrandTask::fail(Bot& bot, const std::string& why) {
  driver_.release(bot);
  return BotStatus::failed(fmt::format("{}: {}", words_.task, why));
}

// Replaces the driver outright, so nothing of the previous leg's route is left in it, and restarts
// the clock that drive measures the leg by.
void ErrandTask::setOff(Bot& bot, engine::GameObject& vehicle, const engine::Vector3& goal,
                        float pullOut) {
  CarDriver::Settings k;
  k.cruiseSpeed = 9.0f;
  k.crossingLook = 2.5f;
  if (words_.bike) {
    // A hard turn of the bars at speed throws a rider.
    k.steerLimit = 0.45f;
    k.wheelbase = 1.5f;
  }
  driver_ = CarDriver(k);
  driver_.setVehicle(&vehicle);
  // Over the lanes, the way traffic goes, to where a lane passes the goal and then in to it: a
  // goal behind the vehicle or round a corner is reached by the streets, not by a turn on the
  // spot. Without lanes near both, straight out of the kerb and on to it.
  std::vector<engine::Vector3> line;
  // The service, its lanes and a route may each be lacking. The line then stays empty and the
  // pull-out path below takes over, so the planner's reason is not reported.
  auto* traffic = bot.engine().findService<driving::TrafficSystem>();
  std::string why;
  if (traffic && traffic->lanes())
    if (auto route =
            LaneRoute::plan(*traffic->lanes(), driver_.position(), driver_.heading(), goal, why)) {
      line.push_back(driver_.position());
      // The end of the copied range is exclusive, hence the + 1: with a passIndex of 3, points 0
      // to 3 are taken, and the route beyond the place where it passes the goal is cut off.
      line.insert(line.end(), route->points.begin(), route->points.begin() + route->passIndex + 1);
      line.push_back(goal);
    }
  if (line.empty()) line = CarDriver::pullOutTo(vehicle, goal, pullOut);
  driver_.follow(std::move(line), true);
  stageTime_ = bot.time();
}

// True means arrived. False means either still driving or failed, and only `status` tells which:
// it is left untouched while driving, so the caller passes in a running status and returns it
// afterwards.
bool ErrandTask::drive(Bot& bot, const std::string& to, BotStatus& status) {
  std::string why;
  switch (driver_.drive(bot, why)) {
    case CarDriver::Progress::Arrived:
      driver_.release(bot);
      return true;
    case CarDriver::Progress::Stuck:
      status = fail(bot, fmt::format("on the way to {}: {}", to, why));
      return false;
    case CarDriver::Progress::Driving:
      break;
  }
  // Arrival has already returned above, so a vehicle that gets there on the frame the limit runs
  // out still counts as arrived.
  if (bot.time() - stageTime_ > kLegSeconds)
    status = fail(bot, fmt::format("still {:.0f} m from {} after {:.0f} s ({})",
                                   driver_.remaining(), to, kLegSeconds, driver_.describe()));
  return false;
}

BotStatus ErrandTask::begin(Bot& bot) {
  if (!CustomGameManager::Instance.get())
    return fail(bot, "the scene has no mission manager to pay");
  // Boarding has to begin before prepare is called, because prepare is handed the vehicle that
  // boarding found.
  BotStatus s = boarding_.begin(bot, words_.vehicle);
  if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
  pickUp_ = bot.engine().findObject(words_.pickUp);
  if (!pickUp_) return fail(bot, fmt::format("no \"{}\" in the scene", words_.pickUp));
  const std::string missing = prepare(bot, *boarding_.vehicle());
  if (!missing.empty()) return fail(bot, missing);
  // Read once, before anything is earned, so that the pay can be measured as growth over the whole
  // run.
  cashBefore_ = Constants::GetTotalCash();
  bot.say(fmt::format("{}: walking to \"{}\", {:.1f} m", words_.task, words_.vehicle,
                      boarding_.walked()));
  return BotStatus::running();
}

BotStatus ErrandTask::tick(Bot& bot) {
  if (bot.playerDead()) return fail(bot, "the player died");
  // Fetched anew each tick because the vehicle can disappear. The stages before GetOff dereference
  // it, so a null ends the run here; the comparison depends on the order in which Stage declares
  // its values.
  engine::GameObject* vehicle = boarding_.vehicle();
  // A vehicle that has done its run is taken away a few seconds after its driver leaves it.
  if (!vehicle && stage_ < Stage::GetOff) return fail(bot, "the vehicle is gone");
  BotStatus status = BotStatus::running();
  switch (stage_) {
    case Stage::Board: {
      BotStatus s = boarding_.getIn(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        bot.say(fmt::format("{}: {}", words_.task, s.reason));
        setOff(bot, *vehicle, pickUp_->transform().position(), kToPickUp);
        stage_ = Stage::ToPickUp;
      }
      return status;
    }
    case Stage::ToPickUp:
      if (!cargoExists())
        return fail(bot, fmt::format("{} vanished before the pick-up", words_.cargo));
      // Cargo that is on board already ends the leg even short of the pick-up point. drive
      // releases the driver only on arrival, so the release below is needed for that case.
      if (drive(bot, fmt::format("\"{}\"", words_.pickUp), status) || onBoard(*vehicle)) {
        driver_.release(bot);
        stage_ = Stage::Loading;
        stageTime_ = bot.time();
      }
      return status;
    case Stage::Loading: {
      // Standing: the handbrake holds it while the cargo comes on board.
      driver_.stop(bot);
      if (onBoard(*vehicle)) {
        // The hook also learns how long loading took. By the time it returns, the destination must
        // have been set, since the next leg is planned to it.
        const std::string wrong = loaded(bot, *vehicle, bot.time() - stageTime_);
        if (!wrong.empty()) return fail(bot, wrong);
        if (!destination_)
          return fail(bot, fmt::format("{} is on board but has nowhere to go", words_.cargo));
        bot.say(fmt::format(
            "{}: {} is on board at \"{}\"; to \"{}\", {:.0f} m", words_.task, words_.cargo,
            words_.pickUp, destination_->name(),
            math::distance(vehicle->transform().position(), destination_->transform().position())));
        setOff(bot, *vehicle, destination_->transform().position(), kToDestination);
        stage_ = Stage::ToDestination;
      } else if (bot.time() - stageTime_ > words_.loadSeconds) {
        return fail(bot, fmt::format("stopped at \"{}\" but {} never came on board", words_.pickUp,
                                     words_.cargo));
      }
      return status;
    }
    case Stage::ToDestination:
      if (!cargoExists()) return fail(bot, fmt::format("{} vanished on the way", words_.cargo));
      onTheWay(bot);
      if (drive(bot, fmt::format("\"{}\"", destination_->name()), status) || offBoard(*vehicle)) {
        driver_.release(bot);
        stage_ = Stage::Unloading;
        stageTime_ = bot.time();
      }
      return status;
    case Stage::Unloading: {
      driver_.stop(bot);
      CustomGameManager* game = CustomGameManager::Instance.get();
      // Cargo that no longer exists does not count as having got off, so a parcel that vanishes at
      // the end is not taken for a delivered one.
      const bool off = cargoExists() && offBoard(*vehicle);
      const bool paid = game && game->outcome() == CustomGameManager::Outcome::Completed;
      if (off && paid) {
        // With 500 before the run and 650 now, the pay is 150 and has to equal the mission's cash
        // exactly; too much fails as well as too little.
        const int cash = Constants::GetTotalCash() - cashBefore_;
        if (cash != game->missionCash())
          return fail(
              bot, fmt::format("paid ${} instead of the mission's ${}", cash, game->missionCash()));
        const engine::GameObject* panel = game->CongratulationScreen.get();
        if (!panel || !panel->activeInHierarchy())
          return fail(bot, "completed, but the completed panel does not show");
        // The hook fills result_, which is said now and kept for the final report once the bot has
        // got off.
        const std::string wrong = delivered(bot, cash, result_);
        if (!wrong.empty()) return fail(bot, wrong);
        bot.say(result_);
        driver_.release(bot);
        stage_ = Stage::GetOff;
      } else if (bot.time() - stageTime_ > kPaySeconds) {
        // Getting off and being paid may come in different frames, so both are polled until the
        // wait is over. The message then depends on which of them was still lacking.
        return fail(bot, off ? fmt::format("{} got off, but nobody paid", words_.cargo)
                             : fmt::format("stopped, but {} stayed on board", words_.cargo));
      }
      return status;
    }
    case Stage::GetOff: {
      BotStatus s = boarding_.leave(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        stage_ = Stage::Done;
        return BotStatus::succeeded(fmt::format("{}; {}", result_, words_.leaving));
      }
      return status;
    }
    case Stage::Done:
      break;
  }
  return status;
}

std::string ErrandTask::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Board:
      return boarding_.progress(bot);
    case Stage::ToPickUp:
      return fmt::format("{} to \"{}\", {:.0f} m left", words_.drivingVerb, words_.pickUp,
                         driver_.remaining());
    case Stage::Loading:
      return fmt::format("waiting for {} to come on board", words_.cargo);
    // The destination can be empty or gone when progress is asked for, hence the "?" in place of
    // its name.
    case Stage::ToDestination:
      return fmt::format("{} to \"{}\", {:.0f} m left", words_.drivingVerb,
                         destination_ ? destination_->name() : "?", driver_.remaining());
    case Stage::Unloading:
      return fmt::format("waiting for {} to get off and the pay", words_.cargo);
    case Stage::GetOff:
      return "getting off";
    case Stage::Done:
      return "done";
  }
  return "";
}

}  // namespace bot
