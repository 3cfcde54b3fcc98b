/*
 * Plays a mission at the wheel. Once the mission is accepted the bot is sent walking to the car,
 * and play() steps the boarding until it is seated. From then on drive() asks waitForPassengers()
 * and nextPoint() for the current target, has plan() lay a lane route when that target changes,
 * and steps the driver along it. plan() sets heading_, headingLast_ and arrived_ together, so a
 * new route has to go through it. Success is not reported from here: play() keeps returning
 * running, and expected() judges the mission's outcome.
 */
#include "game/bot/MissionDriveTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/LaneRoute.h"
#include "game/missions/CustomGameManager.h"
#include "game/missions/MissionPoint.h"
#include "game/missions/MissionStartScript.h"
#include "kits/driving/ControlManager.h"
#include "kits/driving/TrafficSystem.h"

namespace bot {
namespace {

using engine::GameObject;
using engine::Vector3;

// Runs during static initialisation, for its side effect on the registry. The factory captures n
// by value, since the loop variable is gone by the time a task is made.
const bool registered = [] {
  for (int n : {0, 2, 3, 8})
    BotTaskRegistry::instance().add(
        fmt::format("mission:{}", n),
        fmt::format("accept mission {} at the mission point and complete it at the wheel of the "
                    "mission's car",
                    n),
        [n](const BotTaskArgs&) { return std::make_unique<MissionDriveTask>(n); });
  return true;
}();

constexpr const char* kParentTag = "Parent";
constexpr double kPassengerSeconds = 30;  // the passengers have this long to get in
// One budget for the whole task: overshooting a point and standing unnoticed beside one both draw
// on it, and it is not refilled at the next point. The 13th replan fails.
constexpr int kMaxReplans = 12;
constexpr double kStandSeconds = 10;  // at a point that does nothing, this long before trying again

// A negative or too large index gives null, so a mission without an entry in a list reads the same
// as one whose object is missing.
GameObject* entry(const std::vector<engine::Ref<GameObject>>& list, int n) {
  return n >= 0 && static_cast<size_t>(n) < list.size() ? list[static_cast<size_t>(n)].get()
                                                        : nullptr;
}

// Takes null, so lookups can be tested without a check first. An object under a switched-off
// parent counts as hidden even if it is switched on itself.
bool shown(const GameObject* g) {
  return g && g->activeInHierarchy();
}

// The seat of `car` the mission points and passengers ride along on.
GameObject* seatOf(GameObject& car) {
  GameObject* found = nullptr;
  car.visit(false, [&](const GameObject& g) {
    if (g.compareTag(kParentTag)) found = const_cast<GameObject*>(&g);
    return found == nullptr;
  });
  return found;
}

}  // namespace

// A car in the manager's list counts only while it is shown; a hidden one falls through to the
// lookup by name, "MissionCar3" for mission 3.
GameObject* MissionDriveTask::missionCar(Bot& bot, int mission) {
  if (CustomGameManager* m = CustomGameManager::Instance.get(bot.engine()))
    if (GameObject* car = entry(m->Vehicles, mission); shown(car)) return car;
  return bot.engine().findObject(fmt::format("MissionCar{}", mission));
}

// Fails at once when the car is missing, cannot be walked to or cannot be driven, rather than
// letting the time limit run out. step_ is still Boarding afterwards, so the next play() carries
// on the walk started here.
BotStatus MissionDriveTask::accepted(Bot& bot) {
  car_ = missionCar(bot, mission());
  if (!car_) return BotStatus::failed(fmt::format("mission {}: no mission car", mission()));
  // On-screen controls, as a player chooses them.
  if (auto* controls = bot.engine().findObjectOfType<driving::ControlManager>())
    controls->setControlMode(static_cast<int>(driving::ControlMode::touch));
  std::string why;
  if (!boarding_.start(bot, car_.get(), why))
    return BotStatus::failed(
        fmt::format("mission {}: to \"{}\": {}", mission(), car_->name(), why));
  if (!driver_.setVehicle(car_.get()))
    return BotStatus::failed(
        fmt::format("mission {}: \"{}\" cannot be driven", mission(), car_->name()));
  bot.say(fmt::format("mission {}: walking to \"{}\", {:.1f} m", mission(), car_->name(),
                      boarding_.plannedLength()));
  return BotStatus::running();
}

// Works the target out afresh from what the scene shows, keeping no state of its own. `last` is
// cleared first, so it is valid on the null returns too.
GameObject* MissionDriveTask::nextPoint(Bot& bot, bool& last) const {
  last = false;
  CustomGameManager* m = manager(bot);
  if (!m) return nullptr;
  if (mission() == 8) {
    // The check points show one at a time, the finish line after the last of them.
    const MissionPoint* point = MissionPoint::instance.get(bot.engine());
    if (!point) return nullptr;
    // The first shown entry in list order wins. The finish line may itself be in this list, hence
    // the comparison with VehicleFinalPoint.
    for (const auto& r : point->levelCheckPoints)
      if (GameObject* g = r.get(); shown(g)) {
        last = g == point->VehicleFinalPoint.get();
        return g;
      }
    if (GameObject* finish = point->VehicleFinalPoint.get(); shown(finish)) {
      last = true;
      return finish;
    }
    return nullptr;
  }
  // The end point shows once the start point has been reached.
  if (GameObject* end = entry(m->MissionEndObject, mission()); shown(end)) {
    last = true;
    return end;
  }
  // Tested after the end point, so when both show the end point wins and the car does not turn
  // back.
  GameObject* start = entry(m->MissionStartObject, mission());
  if (!shown(start)) return nullptr;
  // Ridden along, the start point is behind us.
  if (car_ && &start->transform().root() == &car_->transform()) return nullptr;
  last = mission() == 3;  // the passengers get in at a standing car
  return start;
}

// True only in mission 3, with SitGirls set, while the passengers are neither parented under the
// car nor within 0.3 of its seat. At 0.5 from the seat the car still waits, at 0.2 it may go.
// Without a seat only the parenting ends the wait.
bool MissionDriveTask::waitForPassengers(Bot& bot) const {
  if (mission() != 3 || !car_) return false;
  CustomGameManager* m = manager(bot);
  GameObject* start = m ? entry(m->MissionStartObject, 3) : nullptr;
  auto* script = start ? start->getComponent<MissionStartScript>() : nullptr;
  GameObject* girls = script ? script->Girls.get() : nullptr;
  if (!girls || !script->SitGirls) return false;
  GameObject* seat = seatOf(*car_);
  if (&girls->transform().root() == &car_->transform()) return false;
  return !seat ||
         engine::math::distance(girls->transform().position(), seat->transform().position()) > 0.3f;
}

// Replaces the current route. On failure it returns before touching the driver or the heading
// fields, so the old route stays in force. For a last point the route is cut right after
// passIndex: with passIndex 4 the points 0 to 4 remain and the run-on is dropped.
bool MissionDriveTask::plan(Bot& bot, GameObject* point, bool last, std::string& why) {
  const driving::LaneGraph* lanes = bot.engine().service<driving::TrafficSystem>().lanes();
  if (!lanes) {
    why = "the city has no lanes";
    return false;
  }
  auto route = LaneRoute::plan(*lanes, driver_.position(), driver_.heading(),
                               point->transform().position(), why);
  if (!route) return false;
  // At a point to stand at, the car stops beside it; else it drives through and on.
  if (last) route->points.resize(route->passIndex + 1);
  // The points are moved out here, so the route must not be read below; the distance in the
  // message comes from the driver, which has to be given the route first.
  driver_.follow(std::move(route->points), last);
  heading_ = point;
  headingLast_ = last;
  arrived_ = false;
  bot.say(fmt::format("mission {}: driving to \"{}\", {:.0f} m over the lanes", mission(),
                      point->name(), driver_.remaining()));
  return true;
}

BotStatus MissionDriveTask::play(Bot& bot) {
  std::string why;
  switch (step_) {
    case Step::Boarding:
      switch (boarding_.step(bot, why)) {
        case VehicleBoarding::Progress::Failed:
          return BotStatus::failed(
              fmt::format("mission {}: getting into \"{}\": {}", mission(), car_->name(), why));
        case VehicleBoarding::Progress::Seated:
          bot.say(fmt::format("mission {}: seated in \"{}\" after {:.1f} s", mission(),
                              car_->name(), bot.time() - boarding_.pressedAt()));
          step_ = Step::Driving;
          break;
        default:
          break;
      }
      // Also reached in the call that gets seated, so driving begins with the next one.
      return BotStatus::running();
    // Both steps share one path: drive() looks at the target each time and switches between them
    // itself.
    case Step::Driving:
    case Step::Waiting:
      return drive(bot);
  }
  return BotStatus::running();
}

BotStatus MissionDriveTask::drive(Bot& bot) {
  std::string why;
  if (!car_) return BotStatus::failed(fmt::format("mission {}: the car is gone", mission()));
  bool last = false;
  // Waiting passengers hide the next point, so the car stands even if one is already shown.
  GameObject* next = waitForPassengers(bot) ? nullptr : nextPoint(bot, last);
  if (next && next != heading_.get()) {
    // heading_ is cleared during a wait while lastPoint_ is kept, so a point that shows again
    // after the wait gets a new route without being counted twice.
    if (next != lastPoint_.get()) ++points_;
    lastPoint_ = next;
    if (!plan(bot, next, last, why))
      return BotStatus::failed(
          fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
    step_ = Step::Driving;
    waitingSince_ = -1;
  }
  // A successful plan() above has cleared arrived_, so a fresh target goes straight to the driving
  // part below.
  if (!next || arrived_) {
    // Nothing to drive to (the next point not shown yet, passengers getting in, or the
    // completion on its way): stand and wait.
    if (step_ != Step::Waiting) {
      step_ = Step::Waiting;
      // Taken only on entering the wait; setting it on each call would keep the timeouts below
      // from ever expiring.
      waitingSince_ = bot.time();
      if (waitForPassengers(bot))
        bot.say(fmt::format("mission {}: waiting for the passengers", mission()));
    }
    driver_.stop(bot);
    // Forgetting the point makes the comparison above plan again when one shows, even if it is the
    // same one.
    if (!next) heading_ = nullptr;
    // Standing beside a point that has not noticed the car: round again.
    if (next && arrived_ && bot.time() - waitingSince_ > kStandSeconds) {
      if (++replans_ > kMaxReplans)
        return BotStatus::failed(
            fmt::format("mission {}: \"{}\" never noticed the car", mission(), next->name()));
      if (!plan(bot, next, last, why))
        return BotStatus::failed(
            fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
      // Leaving Waiting matters: the next stop then starts its own clock instead of inheriting
      // this one.
      step_ = Step::Driving;
      return BotStatus::running();
    }
    // The clock runs from when the car began to stand, which can be before the passengers set off.
    if (waitForPassengers(bot) && bot.time() - waitingSince_ > kPassengerSeconds)
      return BotStatus::failed(fmt::format("mission {}: the passengers never got in", mission()));
    return BotStatus::running();
  }
  const Vector3 here = driver_.position();
  // Height is left out: a move of 3 along x, 1 up and 4 along z adds 5. The first call only
  // records the position, as there is nothing to measure from yet.
  if (odometerFrom_) driven_ += glm::length(Vector3{here.x - lastAt_.x, 0, here.z - lastAt_.z});
  odometerFrom_ = true;
  lastAt_ = here;
  switch (driver_.drive(bot, why)) {
    case CarDriver::Progress::Stuck:
      // The controls are let go before failing, since drive() will not be stepped again to do it.
      driver_.release(bot);
      return BotStatus::failed(
          fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
    case CarDriver::Progress::Arrived:
      // At a point to stand at, arrival only sets the flag; the next call then takes the standing
      // branch above, with its retry clock. Elsewhere the route ran on past the point, so arriving
      // with it still shown means it was missed.
      if (headingLast_) {
        arrived_ = true;
      } else {
        // Past it, and it is still there: round again.
        if (++replans_ > kMaxReplans)
          return BotStatus::failed(fmt::format("mission {}: drove past \"{}\" {} times", mission(),
                                               next->name(), replans_));
        if (!plan(bot, next, last, why))
          return BotStatus::failed(
              fmt::format("mission {}: to \"{}\": {}", mission(), next->name(), why));
      }
      break;
    case CarDriver::Progress::Driving:
      break;
  }
  return BotStatus::running();
}

// Anything but Completed is a failure here, even if every point was driven to. The car may be gone
// by now, hence the "?" in its place.
bool MissionDriveTask::expected(Bot& bot, std::string& result) {
  const bool completed = manager(bot)->outcome() == CustomGameManager::Outcome::Completed;
  result = completed ? fmt::format("completed at the wheel of \"{}\" after {:.0f} m, {} points",
                                   car_ ? car_->name() : std::string("?"), driven_, points_)
                     : "FAILED instead of completed";
  return completed;
}

// Adds what the current step can tell to the base text; the blocker is mentioned only while the
// driver names one.
std::string MissionDriveTask::progress(Bot& bot) const {
  std::string base = MissionTaskBase::progress(bot);
  switch (step_) {
    case Step::Boarding:
      return base + fmt::format(", {:.1f} m from the car", boarding_.remaining(bot));
    case Step::Driving:
      return base +
             fmt::format(
                 ", driving to \"{}\", {:.0f} m to go at {:.1f} m/s, {:.1f} m off the line{}",
                 heading_ ? heading_->name() : std::string("?"), driver_.remaining(),
                 driver_.speed(), driver_.offLine(),
                 driver_.blocker().empty()
                     ? std::string()
                     : fmt::format(", \"{}\" {:.0f} m ahead", driver_.blocker(),
                                   driver_.blockerDistance()));
    case Step::Waiting:
      return base + ", standing";
  }
  return base;
}

}  // namespace bot
