/*
 * Turns a task's intentions into one frame of input: movement, look and fire go to the virtual
 * controls, taps to the input system as touches. Aiming is a feedback loop, in which each look
 * step compares the camera's angle with the one stored the frame before to learn how far a unit of
 * axis turns it. That loop and the list of fingers held down span frames, so beginFrame has to run
 * before the frame's other actions: it lifts the old touches and zeroes the look axes that aimAt
 * may then write.
 */
#include "game/bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/bot/ScreenTarget.h"
#include "kits/ads/AdSdk.h"
#include "kits/shooter/Health.h"

namespace bot {
namespace {

// Fingers the bot puts down sit above the ids a timeline or a real screen uses.
constexpr int kFirstTapFinger = 40;

// Climbs from the object hit towards the root, so a touch landing on a child of the button still
// counts as the button. A null hit gives false.
bool isSelfOrBelow(const engine::GameObject* hit, const engine::GameObject* object) {
  for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (&t->gameObject() == object) return true;
  return false;
}

}  // namespace

Bot::Bot(engine::Engine& engine) : engine_(engine), controls_(engine) {}

engine::GameObject* Bot::player() const {
  return engine_.findWithTag(kPlayerTag);
}

bool Bot::playerDead() const {
  const engine::GameObject* p = player();
  const auto* health = p ? p->getComponent<shooter::Health>() : nullptr;
  // A player object without a Health component counts as alive.
  return !p || (health && health->isDead());
}

engine::Transform* Bot::camera() const {
  engine::Camera* best = nullptr;
  for (engine::Camera* c : engine_.findObjectsOfType<engine::Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best ? &best->transform() : nullptr;
}

engine::Vector3 Bot::cameraForwardFlat() const {
  const engine::Transform* cam = camera();
  engine::Vector3 f = cam ? cam->forward() : engine::math::kForward;
  f.y = 0;
  // Looking straight down, the camera's up says where the screen's top points.
  if (engine::math::sqrMagnitude(f) < 1e-6f && cam) f = cam->up(), f.y = 0;
  f = engine::math::normalized(f);
  return engine::math::sqrMagnitude(f) > 0 ? f : engine::math::kForward;
}

float Bot::cameraYaw() const {
  const engine::Vector3 f = cameraForwardFlat();
  return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
}

float Bot::cameraPitch() const {
  const engine::Transform* cam = camera();
  // Rounding can push a unit vector's y just past 1, where asin would return NaN.
  const float y = cam ? engine::math::clamp(cam->forward().y, -1.0f, 1.0f) : 0.0f;
  return std::asin(y) * engine::math::kRad2Deg;
}

double Bot::time() const {
  return engine_.clock().time;
}

void Bot::beginFrame() {
  auto& input = engine_.service<engine::InputSystem>();
  // The touch ends one engine step after it began, so press and release fall in separate frames.
  for (int f : tapFingers_) input.touchEnd(f);
  tapFingers_.clear();
  // A frame without aiming wrote no look input: nothing to measure against next time.
  if (!aimedThisFrame_) yaw_.lastOut = pitch_.lastOut = 0;
  aimedThisFrame_ = false;
  // Look input is a movement, not a position: it stops unless written again this frame.
  look(0, 0);
}

void Bot::steer(const engine::Vector3& worldDirection) {
  engine::Vector3 d{worldDirection.x, 0, worldDirection.z};
  d = engine::math::clampMagnitude(d, 1.0f);
  const engine::Vector3 forward = cameraForwardFlat();
  // Forward turned a quarter circle about +Y. With the camera facing +X, right is (0, 0, -1), so a
  // direction of +X gives vertical 1 and horizontal 0.
  const engine::Vector3 right{forward.z, 0, -forward.x};
  controls_.setAxis(kHorizontal, glm::dot(d, right));
  controls_.setAxis(kVertical, glm::dot(d, forward));
}

void Bot::stopMoving() {
  controls_.setAxis(kHorizontal, 0);
  controls_.setAxis(kVertical, 0);
}

void Bot::look(float x, float y) {
  controls_.setAxis(kLookX, x);
  controls_.setAxis(kLookY, y);
}

float Bot::lookStep(LookAxis& axis, float angle, float error) {
  // What last frame's axis did to the camera: degrees per unit. A camera that lags or smooths
  // shows part of it; the running mean settles on what one frame of input is worth.
  if (std::fabs(axis.lastOut) > 0.02f) {
    // The wrapped difference keeps a turn across the 180 degree seam small.
    const float turned = engine::math::deltaAngle(axis.lastAngle, angle);
    const float measured = turned / axis.lastOut;
    // A camera that did not turn, for instance one held at its pitch limit, would drag the gain
    // towards zero, so that frame is left out.
    if (std::isfinite(measured) && std::fabs(measured) > 1e-3f)
      axis.gain = axis.gain == 0 ? measured : 0.5f * (axis.gain + measured);
  }
  // With an unknown gain and an error of 10, the probe writes 0.25. If the camera then turns 1
  // degree, the gain is 4 and the remaining 9 asks for 1.125, clamped to 1. Halving the error
  // damps overshoot, and a negative gain flips the output, which handles an inverted axis.
  float out;
  if (std::fabs(axis.gain) < 1e-3f)
    out = error == 0 ? 0.0f : engine::math::sign(error) * 0.25f;  // probe: learn the gain
  else
    out = engine::math::clamp(0.5f * error / axis.gain, -1.0f, 1.0f);
  axis.lastOut = out;
  axis.lastAngle = angle;
  return out;
}

bool Bot::aimAt(const engine::Vector3& point, float toleranceDegrees) {
  const engine::Transform* cam = camera();
  if (!cam) return false;
  aimedThisFrame_ = true;
  const engine::Vector3 to = point - cam->position();
  const float flat = std::sqrt(to.x * to.x + to.z * to.z);
  if (flat < 1e-4f && std::fabs(to.y) < 1e-4f) return true;
  const float wantYaw = std::atan2(to.x, to.z) * engine::math::kRad2Deg;
  const float wantPitch = std::atan2(to.y, flat) * engine::math::kRad2Deg;
  const float yaw = cameraYaw(), pitch = cameraPitch();
  const float yawError = engine::math::deltaAngle(yaw, wantYaw);
  // Both pitches lie within -90 to 90, so unlike yaw no wrapping is needed.
  const float pitchError = wantPitch - pitch;
  const bool aimed =
      engine::math::angle(cam->forward(), engine::math::normalized(to)) <= toleranceDegrees;
  // Once aimed, the error goes in as 0 to stop the turn, yet lookStep still runs so that last
  // frame's movement is measured.
  const float x = lookStep(yaw_, yaw, aimed ? 0.0f : yawError);
  const float y = lookStep(pitch_, pitch, aimed ? 0.0f : pitchError);
  controls_.setAxis(kLookX, x);
  controls_.setAxis(kLookY, y);
  return aimed;
}

void Bot::setFire(bool held) {
  controls_.setButton(kFire, held);
}

bool Bot::pressButton(const std::string& name, std::string& why) {
  engine::GameObject* target = ScreenTarget::find(engine_, name, &why);
  if (!target) return false;
  const auto centre = ScreenTarget::centre(engine_, name, &why);
  if (!centre) return false;
  // Asks the event system what a touch at this point would reach, so a covered button is refused
  // with a reason instead of tapping whatever lies on top.
  engine::GameObject* hit = engine_.service<engine::EventSystem>().raycast(*centre);
  if (!isSelfOrBelow(hit, target)) {
    why = hit ? fmt::format("\"{}\" is covered by \"{}\" at its centre", name, hit->name())
              : fmt::format("\"{}\" does not take touches", name);
    return false;
  }
  // Taps made in the same frame need separate fingers: the first gets 40, the next 41.
  int finger = kFirstTapFinger;
  while (std::find(tapFingers_.begin(), tapFingers_.end(), finger) != tapFingers_.end()) ++finger;
  engine_.service<engine::InputSystem>().touchBegin(finger, *centre);
  tapFingers_.push_back(finger);
  return true;
}

bool Bot::advertShown() const {
  const auto* sdk = engine_.findService<ads::AdSdk>();
  return sdk && sdk->view().showing != ads::AdShowing::None;
}

bool Bot::closeAdvert(std::string& why) {
  if (!advertShown()) {
    why = "no advert is shown";
    return false;
  }
  return pressButton(kAdClose, why);
}

void Bot::say(const std::string& line) {
  if (reporter_)
    reporter_(line);
  else {
    std::printf("bot: %s\n", line.c_str());
    // Whole lines, in order with the engine's log when both go to one pipe.
    std::fflush(stdout);
  }
}

}  // namespace bot
