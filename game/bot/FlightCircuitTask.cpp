#include "game/bot/FlightCircuitTask.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/bot/ScreenTarget.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "flight:circuit",
    "board the aeroplane, take off from the strip, fly a circuit round it, land, stop, get out",
    [](const BotTaskArgs&) { return std::make_unique<FlightCircuitTask>(); });

constexpr float kDeg = 57.29578f;
constexpr float kRotateSpeed = 30;     // m/s: nose up on the take-off run
constexpr float kCircuitHeight = 70;   // m above the strip
constexpr float kApproachSpeed = 30;   // m/s on final
constexpr float kGlide = 0.07f;        // the approach's descent per metre flown
constexpr float kStoppedSpeed = 0.5f;  // m/s
constexpr int kBrakeFinger = 90;       // clear of the fingers the bot taps buttons with
// Where the touch law's stick saturates, as fractions of the screen off its centre.
constexpr float kStickX = 0.25f, kStickY = 0.125f;

float wrap180(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0) a += 360.0f;
  return a - 180.0f;
}

float headingTo(const engine::Vector3& from, const engine::Vector3& to) {
  const float dx = to.x - from.x, dz = to.z - from.z;
  return (dx == 0 && dz == 0) ? 0.0f : std::atan2(dx, dz) * kDeg;
}

float flatDistance(const engine::Vector3& a, const engine::Vector3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

FlightCircuitTask::Instruments FlightCircuitTask::read(const engine::GameObject& plane) {
  Instruments in;
  const engine::Transform& t = plane.transform();
  in.position = t.position();
  const engine::Vector3 f = t.forward(), r = t.right();
  in.heading = (f.x == 0 && f.z == 0) ? 0.0f : std::atan2(f.x, f.z) * kDeg;
  in.pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDeg;
  in.bank = std::asin(std::clamp(-r.y, -1.0f, 1.0f)) * kDeg;
  if (const auto* rb = plane.getComponent<engine::Rigidbody>()) in.velocity = rb->velocity();
  in.speed = glm::length(in.velocity);
  return in;
}

void FlightCircuitTask::setPhase(Bot& bot, Phase p, const std::string& what) {
  phase_ = p;
  phaseStart_ = bot.time();
  bot.say(fmt::format("flight:circuit: {} at {:.1f} s", what, bot.time()));
}

void FlightCircuitTask::fly(Bot& bot, const Stick& s, float power) {
  // The finger only steers while it is down, and down is full throttle: part power is the
  // finger on for that share of the frames, the stick pushed further to make up the frames off.
  power = std::clamp(power, 0.0f, 1.0f);
  duty_ += power;
  const bool down = duty_ >= 1.0f && power > 0;
  if (down) duty_ -= 1.0f;
  engine::InputSystem& input = bot.engine().service<engine::InputSystem>();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  const float k = down ? 1.0f / power : 0.0f;
  const float x = std::clamp(s.x * k, -kStickX, kStickX), y = std::clamp(s.y * k, -kStickY, kStickY);
  input.setMousePosition({w * (0.5f + x), h * (0.5f + y)});
  input.setMouseButton(0, down);
}

void FlightCircuitTask::holdBrake(Bot& bot, bool on) {
  engine::InputSystem& input = bot.engine().service<engine::InputSystem>();
  if (on == brakeHeld_) return;
  if (!on) {
    input.touchEnd(kBrakeFinger);
    brakeHeld_ = false;
    return;
  }
  std::string why;
  if (const auto centre = ScreenTarget::centre(bot.engine(), "FlightBrake", &why)) {
    input.touchBegin(kBrakeFinger, *centre);
    brakeHeld_ = true;
  }
}

FlightCircuitTask::Stick FlightCircuitTask::steerTo(const Instruments& in, float headingWanted,
                                                    float heightWanted, float maxBank,
                                                    float maxPitch, float minPitch) const {
  // Bank toward the heading, pitch toward the height; the touch law saturates at a quarter of
  // the screen across and an eighth up.
  const float bankWanted = std::clamp(1.2f * wrap180(headingWanted - in.heading), -maxBank, maxBank);
  const float climb = in.velocity.y;
  const float pitchWanted =
      std::clamp(0.25f * (heightWanted - in.position.y) - 0.3f * climb, minPitch, maxPitch);
  Stick s;
  s.x = std::clamp(0.25f * (bankWanted - in.bank) / 20.0f, -0.25f, 0.25f);
  s.y = std::clamp(0.125f * (pitchWanted - in.pitch) / 8.0f, -0.125f, 0.125f);
  return s;
}

BotStatus FlightCircuitTask::begin(Bot& bot) {
  // The aeroplane sleeps until boarded, so it is looked for among the inactive objects too.
  for (engine::Transform* t : bot.engine().findObjectsOfType<engine::Transform>(true))
    if (t->gameObject().name() == kPlane) plane_ = &t->gameObject();
  engine::GameObject* zone = bot.engine().findObject(kBoardingZone);
  if (!plane_) return BotStatus::failed(fmt::format("flight:circuit: no object named \"{}\"", kPlane));
  if (!zone)
    return BotStatus::failed(fmt::format("flight:circuit: no object named \"{}\"", kBoardingZone));
  const engine::Vector3 p = plane_->transform().position();
  // The aeroplane stands at the strip's west end facing along it; the circuit turns left over
  // the city and comes back round to land the same way.
  stripZ_ = p.z;
  stripY_ = p.y;
  stripStartX_ = p.x;
  const float h = stripY_ + kCircuitHeight;
  corners_ = {{p.x + 1100, h, p.z}, {p.x + 1100, h, p.z + 420}, {p.x - 350, h, p.z + 420},
              {p.x - 350, h, p.z}};
  std::string why;
  if (!walker_.start(bot, zone->transform().position(), why))
    return BotStatus::failed(fmt::format("flight:circuit: to the aeroplane: {}", why));
  setPhase(bot, Phase::Walk, fmt::format("walking to the aeroplane at ({:.0f}, {:.0f})", p.x, p.z));
  return BotStatus::running();
}

BotStatus FlightCircuitTask::tick(Bot& bot) {
  std::string why;
  const auto tap = [&](const char* button) {
    if (bot.time() - lastTap_ < 1.0) return;
    if (bot.pressButton(button, why)) lastTap_ = bot.time();
  };
  switch (phase_) {
    case Phase::Walk: {
      const auto progress = walker_.step(bot, why);
      // The button shows once the player stands in the zone (it is up for a frame at load).
      if (walker_.remaining(bot) < 10 && bot.engine().findObject("DriveAirplaneButton")) {
        bot.stopMoving();
        setPhase(bot, Phase::Board, "at the aeroplane, \"FLY\" is up");
      } else if (progress == NavWalker::Progress::Stuck) {
        return BotStatus::failed("flight:circuit: to the aeroplane: " + why);
      } else if (progress == NavWalker::Progress::Arrived) {
        bot.stopMoving();
        if (bot.time() - phaseStart_ > 60)
          return BotStatus::failed("flight:circuit: at the aeroplane but no \"FLY\" button");
      }
      return BotStatus::running();
    }
    case Phase::Board:
      if (plane_->activeInHierarchy() && bot.engine().findObject("FlightHUD")) {
        setPhase(bot, Phase::Roll, "on board, full throttle down the strip");
        return BotStatus::running();
      }
      tap("DriveAirplaneButton");
      if (bot.time() - phaseStart_ > 20) return BotStatus::failed("flight:circuit: \"FLY\" did not board");
      return BotStatus::running();
    default:
      break;
  }

  const Instruments in = read(*plane_);
  topHeight_ = std::max(topHeight_, in.position.y - stripY_);
  topSpeed_ = std::max(topSpeed_, in.speed);
  const float height = in.position.y - stripY_;
  switch (phase_) {
    case Phase::Roll: {
      Stick s = steerTo(in, 90.0f + std::clamp(0.5f * (in.position.z - stripZ_), -10.0f, 10.0f),
                        stripY_, 3, 0, 0);
      s.y = in.speed > kRotateSpeed ? 0.06f : 0.0f;
      fly(bot, s, 1.0f);
      if (height > 5) setPhase(bot, Phase::Climb, fmt::format("airborne at {:.0f} m/s", in.speed));
      if (bot.time() - phaseStart_ > 40)
        return BotStatus::failed(fmt::format("flight:circuit: no lift-off, {:.0f} m/s", in.speed));
      break;
    }
    case Phase::Climb:
    case Phase::Circuit: {
      const engine::Vector3& c = corners_[corner_];
      // Little off full power: the finger's time off is time without a stick.
      const float power = 0.85f + 0.05f * (42 - in.speed) + 0.02f * (c.y - in.position.y);
      fly(bot, steerTo(in, headingTo(in.position, c), c.y, 30, 12, -8),
          std::clamp(power, 0.7f, 1.0f));
      if (flatDistance(in.position, c) < 300) {
        ++corner_;
        if (corner_ == corners_.size()) {
          setPhase(bot, Phase::Final, "turning final");
        } else {
          setPhase(bot, Phase::Circuit,
                   fmt::format("corner {} at {:.0f} m, {:.0f} m/s", corner_, height, in.speed));
        }
      }
      break;
    }
    case Phase::Final: {
      // Track the centre line and a glide path to a touch-down point past the strip's start.
      const float touchX = stripStartX_ + 150;
      const float glideHeight = std::max(0.0f, (touchX - in.position.x) * kGlide);
      const float hdg = 90.0f + std::clamp(0.6f * (in.position.z - stripZ_), -30.0f, 30.0f);
      const bool flare = height < 4;
      Stick s = steerTo(in, hdg, stripY_ + (flare ? 0.0f : glideHeight), flare ? 3 : 20,
                        flare ? 6 : 8, flare ? 0 : -10);
      // Throttle back to hold the approach speed, more power when below the glide path.
      float power = 0.3f + 0.08f * (kApproachSpeed - in.speed) + 0.05f * (glideHeight - height);
      if (flare) power = 0.25f;
      fly(bot, s, std::clamp(power, 0.25f, 1.0f));
      if (height < 1.5f && in.position.x > stripStartX_ - 60) {
        touchdownX_ = in.position.x;
        setPhase(bot, Phase::Rollout, fmt::format("touch-down at {:.0f} m/s", in.speed));
      }
      if (bot.time() - phaseStart_ > 80)
        return BotStatus::failed(fmt::format("flight:circuit: no landing, {:.0f} m up", height));
      break;
    }
    case Phase::Rollout:
      // Hands off the stick (idle, centred) and a finger held on the brake button.
      fly(bot, {}, 0.0f);
      holdBrake(bot, true);
      if (!brakeHeld_ && bot.time() - phaseStart_ > 2)
        return BotStatus::failed("flight:circuit: no \"BRAKE\" button to hold on the rollout");
      if (in.speed < kStoppedSpeed) {
        holdBrake(bot, false);
        setPhase(bot, Phase::Exit,
                 fmt::format("stopped {:.0f} m past the touch-down", in.position.x - touchdownX_));
      }
      if (bot.time() - phaseStart_ > 60)
        return BotStatus::failed(fmt::format("flight:circuit: still rolling at {:.1f} m/s", in.speed));
      break;
    case Phase::Exit:
      if (bot.player() && bot.player()->activeInHierarchy()) {
        phase_ = Phase::Done;
        return BotStatus::succeeded(fmt::format(
            "flight:circuit: flew the circuit (top {:.0f} m, {:.0f} m/s), landed, stopped and "
            "got out at ({:.0f}, {:.0f})",
            topHeight_, topSpeed_, in.position.x, in.position.z));
      }
      tap("FlightExit");
      if (bot.time() - phaseStart_ > 20) return BotStatus::failed("flight:circuit: \"EXIT\" did not get out");
      break;
    default:
      break;
  }
  if (plane_->activeInHierarchy() && phase_ != Phase::Exit) {
    // A crash ends the flight.
    if (std::abs(in.bank) > 80 || (height < 1 && (phase_ == Phase::Circuit)))
      return BotStatus::failed(fmt::format("flight:circuit: lost control at ({:.0f}, {:.0f}, {:.0f})",
                                           in.position.x, in.position.y, in.position.z));
  }
  return BotStatus::running();
}

std::string FlightCircuitTask::progress(Bot& bot) const {
  if (!plane_) return "no aeroplane";
  const Instruments in = read(*plane_);
  return fmt::format("phase {}, corner {}, at ({:.0f}, {:.0f}, {:.0f}) {:.0f} m/s, heading {:.0f}, "
                     "pitch {:.0f}, bank {:.0f}",
                     static_cast<int>(phase_), corner_, in.position.x, in.position.y, in.position.z,
                     in.speed, in.heading, in.pitch, in.bank);
  (void)bot;
}

}  // namespace bot
