/*
 * Plays a chase scenario as a state machine: tick() does one frame of the current stage and moves
 * on to the next once that stage's condition holds, never back. begin() has to run first, since it
 * creates the crime that the opening stage ticks. Boarding, driving and walking are handed to
 * helper objects called frame after frame, while the code here times the stages and measures
 * distances. The police car found during the crime is remembered and is what the later stages
 * measure against. Distances gathered during the flight decide whether it counted as a chase.
 */
#include "game/bot/ChaseTask.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/missions/CustomGameManager.h"
#include "game/vehicles/CarComponents.h"
#include "kits/driving/TrafficAI.h"

namespace bot {
namespace {

namespace math = engine::math;
using engine::Vector3;

// The constant exists for its initialiser, which registers the task under its name during static
// initialisation. The factory ignores its arguments and makes a new object per run, so stage and
// counters start from their defaults.
const bool registered = BotTaskRegistry::instance().add(
    "chase",
    "shoot a pedestrian, flee the police in a parked car with the police car chasing, get out "
    "and be arrested by it",
    [](const BotTaskArgs&) { return std::make_unique<ChaseTask>(); });

constexpr const char* kPoliceTag = StreetTask::kPoliceTag;

using engine::math::flatDistance;

}  // namespace

// Failures inside tick() go through here so that neither the driving controls nor the fire button
// stays held once the task has ended.
BotStatus ChaseTask::fail(Bot& bot, const std::string& why) {
  driver_.release(bot);
  bot.setFire(false);
  return BotStatus::failed("chase: " + why);
}

// A failed outcome alone is not proof, since a mission can fail in other ways; the arrest display
// must be active too. A true result also means the manager exists, which tick() relies on when it
// reads the panel.
bool ChaseTask::arrested(Bot&) const {
  CustomGameManager* m = CustomGameManager::Instance.get();
  const engine::GameObject* shown = m ? m->arrestedAnim.get() : nullptr;
  return m && m->outcome() == CustomGameManager::Outcome::Failed && shown && shown->activeSelf();
}

// Null until a police car exists, which during the crime is the normal case. Once found, the car
// is kept in police_, so later calls do not switch to another one with the same tag.
engine::GameObject* ChaseTask::policeCar(Bot& bot) {
  if (police_) return police_.get();
  engine::GameObject* car = bot.engine().findWithTag(kPoliceTag);
  if (!car) return nullptr;
  // The car's root carries the body; its arrest zone is a child with the same tag.
  while (car->parentObject() && car->parentObject()->compareTag(kPoliceTag))
    car = car->parentObject();
  police_.reset(car);
  policeLast_ = car->transform().position();
  return car;
}

// Returns the object's name, or an empty string when no car qualifies. Distance is measured flat
// from the player, and on a tie the car found first stays.
std::string ChaseTask::nearestParkedCar(Bot& bot) const {
  const engine::GameObject* p = bot.player();
  std::string best;
  float bestDistance = 1e9f;
  for (CarComponents* car : bot.engine().findObjectsOfType<CarComponents>()) {
    const engine::GameObject& g = car->gameObject();
    const auto* ai = g.getComponent<driving::TrafficAI>();
    // A car standing empty: not the armed tank, not a helicopter, not in the traffic.
    if (!ai || car->isWeaponaryVehicle || !g.activeInHierarchy() || g.compareTag(kPoliceTag) ||
        ai->status() != driving::TrafficStatus::EmptyEngineOff || !car->handleTrigger)
      continue;
    const float d = flatDistance(p->transform().position(), g.transform().position());
    if (d < bestDistance) bestDistance = d, best = g.name();
  }
  return best;
}

BotStatus ChaseTask::begin(Bot& bot) {
  crime_ = std::make_unique<StreetTask>();
  BotStatus s = crime_->begin(bot);
  if (s.state == BotStatus::State::Failed) return BotStatus::failed("chase: " + s.reason);
  stageTime_ = bot.time();
  return BotStatus::running();
}

BotStatus ChaseTask::tick(Bot& bot) {
  if (bot.playerDead()) return fail(bot, "the player died");
  // Relies on the order of the Stage values: in every stage before Stand a failed mission ends the
  // task, while from Stand on it is the result being waited for.
  if (stage_ < Stage::Stand) {
    CustomGameManager* m = CustomGameManager::Instance.get();
    if (m && m->outcome() == CustomGameManager::Outcome::Failed)
      return fail(bot, fmt::format("the mission failed before the chase was over, while {}",
                                   progress(bot)));
  }
  // During the crime a missing police car is expected, so it is looked up only from Board on,
  // where its absence is a failure.
  engine::GameObject* police = stage_ == Stage::Crime ? nullptr : policeCar(bot);
  if (stage_ != Stage::Crime && !police) return fail(bot, "the police car is gone");
  switch (stage_) {
    case Stage::Crime: {
      // The car's appearance is what ends the crime stage; the crime task is not ticked again
      // after this. The call also fills police_, which the message below reads.
      if (policeCar(bot)) {
        // The pedestrian is down and the police are on their way: run for a car.
        bot.setFire(false);
        bot.stopMoving();
        car_ = nearestParkedCar(bot);
        if (car_.empty()) return fail(bot, "no parked car to flee in");
        BotStatus s = boarding_.begin(bot, car_);
        if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
        bot.say(fmt::format(
            "chase: the police are called; running for \"{}\", {:.0f} m, the "
            "police car {:.0f} m away",
            car_, boarding_.walked(),
            flatDistance(bot.player()->transform().position(), police_->transform().position())));
        stage_ = Stage::Board;
        return BotStatus::running();
      }
      BotStatus s = crime_->tick(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      return BotStatus::running();
    }
    case Stage::Board: {
      BotStatus s = boarding_.getIn(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        bot.say(fmt::format("chase: {}; the police car {:.0f} m away", s.reason,
                            flatDistance(boarding_.vehicle()->transform().position(),
                                         police->transform().position())));
        stage_ = Stage::Lurk;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::Lurk: {
      // Sitting in the car until the police car is close behind: then off, with it on the tail.
      driver_.release(bot);
      engine::GameObject& car = *boarding_.vehicle();
      const float gap = flatDistance(police->transform().position(), car.transform().position());
      // Waits only while both hold: at 60 m after 10 s it stays, at 35 m it leaves at once, and
      // after 40 s it leaves even at 60 m.
      if (gap > kTailDistance && bot.time() - stageTime_ < 40) return BotStatus::running();
      const engine::Transform& t = car.transform();
      Vector3 heading = t.forward();
      // Flattened before normalising, so that on a slope the flee distance is still measured along
      // the ground plane.
      heading.y = 0;
      heading = math::normalized(heading);
      fleeStart_ = t.position();
      // Away at speed, and the police car on its tail does not make it wait at a junction.
      CarDriver::Settings fast;
      fast.cruiseSpeed = 11.0f;
      fast.crossingLook = 2.5f;
      fast.yieldToPolice = false;
      // Replaces the whole driver, settings and state, so the vehicle and the line have to be
      // given to it afterwards.
      driver_ = CarDriver(fast);
      if (!driver_.setVehicle(&car)) return fail(bot, fmt::format("\"{}\" cannot be driven", car_));
      // Out of the kerb into the lane beside it, and on down the road.
      const Vector3 left = -math::normalized(glm::cross(math::kUp, heading));
      // The goal lies 90 m ahead and 3.2 m to the left; with the stop flag set, the driver comes
      // to a stand there.
      driver_.follow(
          CarDriver::pullOutTo(car, fleeStart_ + heading * kFleeDistance + left * kPullOut), true);
      // Restarts the measurement here. Otherwise the police car's approach since it was first
      // seen, say 70 m, would be added in the first frame of the flight and pass the 30 m minimum
      // by itself.
      policeLast_ = police->transform().position();
      bot.say(fmt::format("chase: the police car {:.0f} m away after {:.1f} s; driving off", gap,
                          bot.time() - stageTime_));
      stage_ = Stage::Flee;
      stageTime_ = bot.time();
      return BotStatus::running();
    }
    case Stage::Flee: {
      engine::GameObject* car = boarding_.vehicle();
      if (!car) return fail(bot, "the car is gone");
      const Vector3 p = police->transform().position();
      // Adds up the car's movement frame by frame, so bends count in full, unlike fled_, which is
      // the straight distance from the start.
      policeTravelled_ += flatDistance(p, policeLast_);
      policeLast_ = p;
      closest_ = std::min(closest_, flatDistance(p, car->transform().position()));
      fled_ = flatDistance(car->transform().position(), fleeStart_);
      std::string why;
      const CarDriver::Progress went = driver_.drive(bot, why);
      if (went == CarDriver::Progress::Stuck)
        bot.say(fmt::format("chase: the flight ends short: {}", why));
      // Getting stuck is not a failure in itself: the flight ends there, as it does on arrival or
      // after 40 s, and the distances below decide.
      if (went != CarDriver::Progress::Driving || bot.time() - stageTime_ > 40) {
        driver_.release(bot);
        bot.say(
            fmt::format("chase: fled {:.0f} m in {:.1f} s; the police car followed {:.0f} m "
                        "and came within {:.1f} m",
                        fled_, bot.time() - stageTime_, policeTravelled_, closest_));
        // Both conditions must be met: 50 m followed with a closest approach of 20 m passes, while
        // 50 m followed but never nearer than 45 m fails.
        if (policeTravelled_ < kMinChase || closest_ > kTailDistance)
          return fail(bot, fmt::format("the police car followed only {:.0f} m, {:.0f} m behind at "
                                       "the closest",
                                       policeTravelled_, closest_));
        stage_ = Stage::Wait;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::Wait: {
      // Standing in the car: let the police car close in before getting out to it.
      driver_.stop(bot);
      engine::GameObject* car = boarding_.vehicle();
      const float gap =
          car ? flatDistance(police->transform().position(), car->transform().position()) : 0.0f;
      closest_ = std::min(closest_, gap);
      // Gets out once the police car is within 12 m, or after 20 s if it is held up further off.
      if (gap < 12.0f || bot.time() - stageTime_ > 20) {
        driver_.release(bot);
        stage_ = Stage::GetOut;
        stageTime_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::GetOut: {
      BotStatus s = boarding_.leave(bot);
      if (s.state == BotStatus::State::Failed) return fail(bot, s.reason);
      if (s.state == BotStatus::State::Succeeded) {
        bot.say(fmt::format(
            "chase: got out of \"{}\", the police car {:.1f} m away", car_,
            flatDistance(police->transform().position(), bot.player()->transform().position())));
        stage_ = Stage::Stand;
        // Starts the clock for the stand on foot, the 60 s limit and the time reported in the
        // success message.
        outAt_ = bot.time();
      }
      return BotStatus::running();
    }
    case Stage::Stand: {
      CustomGameManager* m = CustomGameManager::Instance.get();
      // Zero means no failure seen yet, so the time is stamped once; the 3 s and 6 s limits below
      // both count from it.
      if (m && m->outcome() == CustomGameManager::Outcome::Failed && arrestedAt_ == 0)
        arrestedAt_ = bot.time();
      if (arrestedAt_ > 0) {
        bot.stopMoving();
        // The outcome may be set before the arrest display is active, so it gets 3 s to appear
        // before the failure is put down to something else.
        if (!arrested(bot)) {
          if (bot.time() - arrestedAt_ > 3)
            return fail(bot, "the mission failed, but not by an arrest");
          return BotStatus::running();
        }
        const engine::GameObject* panel = m->MissionFailedPanel.get();
        if (panel && panel->activeInHierarchy()) {
          stage_ = Stage::Done;
          return BotStatus::succeeded(fmt::format(
              "chase: fled {:.0f} m in \"{}\", the police car after it for {:.0f} m (at the "
              "closest {:.1f} m); arrested {:.1f} s after getting out; the failed panel shows",
              fled_, car_, policeTravelled_, closest_, arrestedAt_ - outAt_));
        }
        if (bot.time() - arrestedAt_ > 6)
          return fail(bot, "arrested, but the failed panel never showed");
        return BotStatus::running();
      }
      if (bot.time() - outAt_ > 60)
        return fail(bot, "the police car never reached the player on foot");
      // Stand for the car to come; one held up somewhere is met half way.
      if (bot.time() - outAt_ < kStandTime) {
        bot.stopMoving();
        return BotStatus::running();
      }
      std::string why;
      // The police car may move, so the route is planned anew every 2 s, and at once when there is
      // no usable one.
      if (!walking_ || bot.time() - lastPlan_ >= 2.0) {
        walking_ = walker_.start(bot, police->transform().position(), why);
        lastPlan_ = bot.time();
      }
      // Dropping the route makes the next frame plan again without waiting out the 2 s.
      if (walking_ && walker_.step(bot, why) == NavWalker::Progress::Stuck) walking_ = false;
      if (!walking_) bot.stopMoving();
      return BotStatus::running();
    }
    case Stage::Done:
      break;
  }
  return BotStatus::running();
}

// Also supplies the text for the early mission failure in tick(), so it has to give a sensible
// answer in every stage, even before begin() has created the crime.
std::string ChaseTask::progress(Bot& bot) const {
  switch (stage_) {
    case Stage::Crime:
      return crime_ ? "street crime: " + crime_->progress(bot) : "street crime";
    case Stage::Board:
      return boarding_.progress(bot);
    case Stage::Lurk:
      return "in the car, waiting for the police car";
    case Stage::Flee:
      return fmt::format("fleeing, {:.0f} m, the police car after it for {:.0f} m", fled_,
                         policeTravelled_);
    case Stage::Wait:
      return "standing in the car for the police car";
    case Stage::GetOut:
      return "getting out";
    case Stage::Stand:
      return "standing for the police car";
    case Stage::Done:
      return "arrested";
  }
  return "";
}

}  // namespace bot
