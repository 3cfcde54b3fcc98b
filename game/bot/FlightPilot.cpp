#include "game/bot/FlightPilot.h"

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
#include "game/bot/ScreenTarget.h"

namespace bot {
namespace {

constexpr float kDeg = 57.29578f;
constexpr float kRotateSpeed = 30;  // m/s: nose up on the take-off run
constexpr int kBrakeFinger = 90;    // clear of the fingers the bot taps buttons with
constexpr int kStickFinger = 92;
// Where the touch law's stick saturates, as fractions of the screen off its centre.
constexpr float kStickX = 0.25f, kStickY = 0.125f;

}  // namespace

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

FlightPilot::Instruments FlightPilot::read(const engine::GameObject& plane) {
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

bool FlightPilot::begin(Bot& bot, const char* plane, const char* zoneName, std::string& why) {
  for (engine::Transform* t : bot.engine().findObjectsOfType<engine::Transform>(true))
    if (t->gameObject().name() == plane) plane_ = &t->gameObject();
  engine::GameObject* zone = bot.engine().findObject(zoneName);
  if (!plane_ || !zone) {
    why = fmt::format("no object named \"{}\"", plane_ ? zoneName : plane);
    return false;
  }
  const engine::Vector3 p = plane_->transform().position();
  stripZ_ = p.z;
  stripY_ = p.y;
  stripStartX_ = p.x;
  phaseStart_ = bot.time();
  if (!walker_.start(bot, zone->transform().position(), why)) {
    why = "to the aeroplane: " + why;
    return false;
  }
  return true;
}

bool FlightPilot::tap(Bot& bot, const char* button, std::string& why) {
  if (bot.time() - lastTap_ < 1.0) return false;
  if (!bot.pressButton(button, why)) return false;
  lastTap_ = bot.time();
  return true;
}

BotStatus FlightPilot::board(Bot& bot) {
  std::string why;
  if (boarding_ == Boarding::Walk) {
    const auto progress = walker_.step(bot, why);
    // The button shows once the player stands in the zone (it is up for a frame at load).
    if (walker_.remaining(bot) < 10 && bot.engine().findObject("DriveAirplaneButton")) {
      bot.stopMoving();
      boarding_ = Boarding::Board;
      phaseStart_ = bot.time();
      bot.say(fmt::format("at the aeroplane, \"FLY\" is up at {:.1f} s", bot.time()));
    } else if (progress == NavWalker::Progress::Stuck) {
      return BotStatus::failed("to the aeroplane: " + why);
    } else if (progress == NavWalker::Progress::Arrived) {
      bot.stopMoving();
      if (bot.time() - phaseStart_ > 60)
        return BotStatus::failed("at the aeroplane but no \"FLY\" button");
    }
    return BotStatus::running();
  }
  if (plane_->activeInHierarchy() && bot.engine().findObject("FlightHUD"))
    return BotStatus::succeeded(fmt::format("on board at {:.1f} s", bot.time()));
  tap(bot, "DriveAirplaneButton", why);
  if (bot.time() - phaseStart_ > 20) return BotStatus::failed("\"FLY\" did not board");
  return BotStatus::running();
}

BotStatus FlightPilot::takeOff(Bot& bot, float height) {
  const Instruments in = read(*plane_);
  const float above = in.position.y - stripY_;
  if (!airborne_) {
    // Full power, wings level on the centre line, a gentle pull once fast enough.
    Stick s = alongStrip(in, stripY_, 3, 0, 0);
    s.y = in.speed > kRotateSpeed ? 0.06f : 0.0f;
    fly(bot, s, 1.0f);
    if (above > 5) {
      airborne_ = true;
      phaseStart_ = bot.time();
      bot.say(fmt::format("airborne at {:.0f} m/s, {:.1f} s", in.speed, bot.time()));
    } else if (in.speed > 1 && bot.time() - phaseStart_ > 60) {
      return BotStatus::failed(fmt::format("no lift-off, {:.0f} m/s", in.speed));
    }
    return BotStatus::running();
  }
  fly(bot, alongStrip(in, stripY_ + height + 10, 10, 12, 0), 1.0f);
  if (above >= height) return BotStatus::succeeded(fmt::format("climbed to {:.0f} m", above));
  if (bot.time() - phaseStart_ > 60)
    return BotStatus::failed(fmt::format("no climb, {:.0f} m up at {:.0f} m/s", above, in.speed));
  return BotStatus::running();
}

void FlightPilot::fly(Bot& bot, const Stick& s, float power) {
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
  const float x = std::clamp(s.x * k, -kStickX, kStickX);
  const float y = std::clamp(s.y * k, -kStickY, kStickY);
  // A finger, not the mouse: the mouse's button is also the gun's trigger.
  const engine::Vector2 at{w * (0.5f + x), h * (0.5f + y)};
  if (down && stickDown_) {
    input.touchMove(kStickFinger, at);
  } else if (down) {
    input.touchBegin(kStickFinger, at);
  } else if (stickDown_) {
    input.touchEnd(kStickFinger);
  }
  stickDown_ = down;
}

void FlightPilot::holdBrake(Bot& bot, bool on) {
  brakeHeld_ = holdButton(bot, "FlightBrake", kBrakeFinger, on);
}

bool FlightPilot::holdButton(Bot& bot, const char* button, int finger, bool on) {
  engine::InputSystem& input = bot.engine().service<engine::InputSystem>();
  const auto it = std::find(fingersDown_.begin(), fingersDown_.end(), finger);
  const bool held = it != fingersDown_.end();
  if (on == held) return held;
  if (!on) {
    input.touchEnd(finger);
    fingersDown_.erase(it);
    return false;
  }
  std::string why;
  const auto centre = ScreenTarget::centre(bot.engine(), button, &why);
  if (!centre) return false;
  input.touchBegin(finger, *centre);
  fingersDown_.push_back(finger);
  return true;
}

FlightPilot::Stick FlightPilot::steerTo(const Instruments& in, float headingWanted,
                                        float heightWanted, float maxBank, float maxPitch,
                                        float minPitch) const {
  // Bank toward the heading, pitch toward the height; the touch law saturates at a quarter of
  // the screen across and an eighth up.
  const float bankWanted =
      std::clamp(1.2f * wrap180(headingWanted - in.heading), -maxBank, maxBank);
  const float climb = in.velocity.y;
  const float pitchWanted =
      std::clamp(0.25f * (heightWanted - in.position.y) - 0.3f * climb, minPitch, maxPitch);
  Stick s;
  s.x = std::clamp(0.25f * (bankWanted - in.bank) / 20.0f, -0.25f, 0.25f);
  s.y = std::clamp(0.125f * (pitchWanted - in.pitch) / 8.0f, -0.125f, 0.125f);
  return s;
}

FlightPilot::Stick FlightPilot::alongStrip(const Instruments& in, float heightWanted, float maxBank,
                                           float maxPitch, float minPitch) const {
  return steerTo(in, lineUpHeading(in), heightWanted, maxBank, maxPitch, minPitch);
}

float FlightPilot::lineUpHeading(const Instruments& in) const {
  // Drift toward the centre line at a speed that shrinks with the offset, so the aeroplane
  // rolls out onto the line instead of crossing it.
  const float drift = std::clamp(-0.15f * (in.position.z - stripZ_), -15.0f, 15.0f);
  return std::atan2(std::max(in.speed, 10.0f), drift) * 57.29578f;
}

float FlightPilot::lineUpRoll(const Instruments& in) const {
  const float bankWanted =
      std::clamp(1.5f * wrap180(lineUpHeading(in) - in.heading), -25.0f, 25.0f);
  return std::clamp(0.05f * (bankWanted - in.bank), -0.6f, 0.6f);
}

}  // namespace bot
