#include "game/bot/FlightCircuitTask.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "flight:circuit",
    "board the aeroplane, take off from the strip, fly a circuit round it on the autopilot, land, "
    "stop, get out",
    [](const BotTaskArgs&) { return std::make_unique<FlightCircuitTask>(); });

constexpr float kClimbOut = 40;          // m above the strip before the autopilot takes over
constexpr float kStoppedSpeed = 0.5f;    // m/s
constexpr float kStickForward = 0.125f;  // of the screen below its centre: full forward

}  // namespace

void FlightCircuitTask::setPhase(Bot& bot, Phase p, const std::string& what) {
  phase_ = p;
  phaseStart_ = bot.time();
  bot.say(fmt::format("flight:circuit: {} at {:.1f} s", what, bot.time()));
}

bool FlightCircuitTask::autopilotOn(Bot& bot) const {
  engine::GameObject* button = bot.engine().findObject(kAutoButton);
  const auto* text = button ? button->getComponentInChildren<engine::Text>() : nullptr;
  return text && text->text == "AUTO ON";
}

bool FlightCircuitTask::onStrip(Bot& bot, const engine::Vector3& p) const {
  engine::GameObject* strip = bot.engine().findObject(kStrip);
  const auto* box = strip ? strip->getComponent<engine::BoxCollider>() : nullptr;
  if (!box) return false;
  const engine::Vector3 half = box->size() * strip->transform().lossyScale() * 0.5f;
  const engine::Vector3 d = glm::abs(p - strip->transform().position());
  return d.x <= half.x && d.z <= half.z;
}

BotStatus FlightCircuitTask::begin(Bot& bot) {
  std::string why;
  if (!pilot_.begin(bot, kPlane, kBoardingZone, why))
    return BotStatus::failed("flight:circuit: " + why);
  target_ = bot.engine().findObject(kTarget);
  if (!target_)
    return BotStatus::failed(fmt::format("flight:circuit: no object named \"{}\"", kTarget));
  const engine::Vector3 p = pilot_.plane()->transform().position();
  setPhase(bot, Phase::Board,
           fmt::format("walking to the aeroplane at ({:.0f}, {:.0f})", p.x, p.z));
  return BotStatus::running();
}

BotStatus FlightCircuitTask::tick(Bot& bot) {
  std::string why;
  if (phase_ == Phase::Board) {
    const BotStatus s = pilot_.board(bot);
    if (s.state == BotStatus::State::Failed)
      return BotStatus::failed("flight:circuit: " + s.reason);
    if (s.done()) setPhase(bot, Phase::TakeOff, "on board, full throttle down the strip");
    return BotStatus::running();
  }

  engine::GameObject& plane = *pilot_.plane();
  const FlightPilot::Instruments in = FlightPilot::read(plane);
  const float height = in.position.y - pilot_.stripY();
  topHeight_ = std::max(topHeight_, height);
  topSpeed_ = std::max(topSpeed_, in.speed);
  switch (phase_) {
    case Phase::TakeOff: {
      const BotStatus s = pilot_.takeOff(bot, kClimbOut);
      if (s.state == BotStatus::State::Failed)
        return BotStatus::failed("flight:circuit: " + s.reason);
      if (s.done()) setPhase(bot, Phase::Engage, s.reason + ", \"AUTO\"");
      break;
    }
    case Phase::Engage:
      // Wings level while the finger goes to the button.
      pilot_.fly(bot, pilot_.alongStrip(in, pilot_.stripY() + kClimbOut + 10, 10, 8, 0), 1.0f);
      if (autopilotOn(bot)) {
        lastTarget_ = target_->transform().position();
        setPhase(bot, Phase::Circuit, "the autopilot has it, hands off");
      } else {
        pilot_.tap(bot, kAutoButton, why);
        if (bot.time() - phaseStart_ > 10)
          return BotStatus::failed("flight:circuit: \"AUTO\" did not engage: " + why);
      }
      break;
    case Phase::Circuit: {
      pilot_.fly(bot, {}, 0.0f);
      if (!autopilotOn(bot)) return BotStatus::failed("flight:circuit: the autopilot let go");
      const engine::Vector3 t = target_->transform().position();
      if (glm::length(t - lastTarget_) > 1) {
        // The autopilot stepped its target on: a corner taken.
        ++cornersTaken_;
        lastTarget_ = t;
        bot.say(fmt::format("flight:circuit: corner {} at {:.0f} m, {:.0f} m/s, {:.1f} s",
                            cornersTaken_, height, in.speed, bot.time()));
      }
      // On the approach the pilot's hand on the roll axis (the keyboard's or a stick's) lines
      // the aeroplane up with the centre line while the autopilot flies it down.
      bot.controls().setAxis(Bot::kHorizontal,
                             t.y < pilot_.stripY() ? pilot_.lineUpRoll(in) : 0.0f);
      // The last leg aims below the strip's far end, so the autopilot turns onto the final and
      // flies down the centre line onto the strip. It flies at full power, too fast to land on
      // the touch law: the bot lets it fly the aeroplane onto the wheels and takes over there.
      if (t.y < pilot_.stripY() && height < 1.2f &&
          std::abs(in.position.z - pilot_.stripZ()) < 25 &&
          in.position.x > pilot_.stripStartX() - 100) {
        touchdownX_ = in.position.x;
        setPhase(bot, Phase::Release,
                 fmt::format("touch-down at {:.0f} m/s, \"AUTO\" off", in.speed));
      }
      if (bot.time() - phaseStart_ > 240)
        return BotStatus::failed(
            fmt::format("flight:circuit: circuit not flown, {} corners", cornersTaken_));
      break;
    }
    case Phase::Release:
      pilot_.fly(bot, {}, 0.0f);
      if (!autopilotOn(bot)) {
        setPhase(bot, Phase::Rollout, "rolling out");
      } else {
        pilot_.tap(bot, kAutoButton, why);
        if (bot.time() - phaseStart_ > 10)
          return BotStatus::failed("flight:circuit: \"AUTO\" did not let go: " + why);
      }
      break;
    case Phase::Rollout:
      // Fast, the wings would lift it off again: the stick held fully forward on the keyboard's
      // axis and by the finger, which is down (full power) only for a fifth of the frames, and
      // a second finger on "BRAKE".
      pilot_.fly(bot, {0, -kStickForward}, in.speed > 15 ? 0.2f : 0.0f);
      bot.controls().setAxis(Bot::kHorizontal, 0.0f);
      bot.controls().setAxis(Bot::kVertical, 1.0f);
      pilot_.holdBrake(bot, true);
      if (!pilot_.brakeHeld() && bot.time() - phaseStart_ > 2)
        return BotStatus::failed("flight:circuit: no \"BRAKE\" button to hold on the rollout");
      if (in.speed < kStoppedSpeed) {
        pilot_.holdBrake(bot, false);
        bot.controls().setAxis(Bot::kVertical, 0.0f);
        stoppedAt_ = in.position;
        if (!onStrip(bot, in.position))
          return BotStatus::failed(
              fmt::format("flight:circuit: stopped off the strip at ({:.0f}, {:.0f})",
                          in.position.x, in.position.z));
        setPhase(bot, Phase::Exit,
                 fmt::format("stopped {:.0f} m past the touch-down", in.position.x - touchdownX_));
      }
      if (bot.time() - phaseStart_ > 60)
        return BotStatus::failed(
            fmt::format("flight:circuit: still rolling at {:.1f} m/s", in.speed));
      break;
    case Phase::Exit:
      if (bot.player() && bot.player()->activeInHierarchy()) {
        phase_ = Phase::Done;
        return BotStatus::succeeded(fmt::format(
            "flight:circuit: flew the circuit on the autopilot (top {:.0f} m, {:.0f} m/s), landed, "
            "stopped on the strip at ({:.0f}, {:.0f}) and got out",
            topHeight_, topSpeed_, stoppedAt_.x, stoppedAt_.z));
      }
      pilot_.tap(bot, "FlightExit", why);
      if (bot.time() - phaseStart_ > 20)
        return BotStatus::failed("flight:circuit: \"EXIT\" did not get out");
      break;
    default:
      break;
  }
  if (plane.activeInHierarchy() && phase_ != Phase::Exit && phase_ != Phase::Done) {
    // A crash ends the flight.
    const bool overStrip = std::abs(in.position.z - pilot_.stripZ()) < 30 &&
                           in.position.x > pilot_.stripStartX() - 100;
    const bool low =
        height < 1 && !overStrip && (phase_ == Phase::Circuit || phase_ == Phase::Engage);
    if (std::abs(in.bank) > 80 || low)
      return BotStatus::failed(
          fmt::format("flight:circuit: lost control at ({:.0f}, {:.0f}, {:.0f})", in.position.x,
                      in.position.y, in.position.z));
  }
  return BotStatus::running();
}

std::string FlightCircuitTask::progress(Bot& bot) const {
  const engine::GameObject* plane = pilot_.plane();
  if (!plane) return "no aeroplane";
  const FlightPilot::Instruments in = FlightPilot::read(*plane);
  return fmt::format(
      "phase {}, corners {}, at ({:.0f}, {:.0f}, {:.0f}) {:.0f} m/s, heading {:.0f}, "
      "pitch {:.0f}, bank {:.0f}",
      static_cast<int>(phase_), cornersTaken_, in.position.x, in.position.y, in.position.z,
      in.speed, in.heading, in.pitch, in.bank);
  (void)bot;
}

}  // namespace bot
