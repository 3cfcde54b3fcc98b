/*
 * Flies an aircraft by turning its attitude, the direction of a target or the pilot's touch into
 * control values, with one law chosen by `type` in each physics step. `step` clears the raw
 * results, runs the law, copies the channels to the control pivots for the laws that command
 * through channels, and ends with the meter. The shared helpers leave pitch, heading, roll,
 * bearing and elevation in `readings_`, so a law has to call them before it reads those values.
 * Smoothed values, the held heading and height, and the aircraft's channels carry over, so a law's
 * result depends on the steps before it.
 */
#include "game/flight/aids/GAircraftController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GPivot.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/flight/aids/GSCameraAux.h"

namespace game {

using aids::filter;
using aids::reduce180;
using engine::Vector2;
using engine::Vector3;
using engine::math::clamp01;

SKYWAY_REGISTER(GAircraftController);

namespace {

Vector2 screenSize() {
  return Vector2{static_cast<float>(engine::Screen::width()),
                 static_cast<float>(engine::Screen::height())};
}
Vector2 screenSizeCentre() {
  return screenSize() * 0.5f;
}

constexpr const char* kAilerons = "cailerons";
constexpr const char* kElevator = "celevator";
constexpr const char* kRudder = "crudder";
constexpr const char* kThrottle = "cthrottle";

float limit(float v, float lo, float hi) {
  return engine::math::clamp(v, lo, hi);
}

// Where the pilot's finger (or the mouse) is, and whether it is down. Fingers and a mouse on
// the HUD's buttons press those buttons; they do not steer.
struct PilotTouch {
  Vector2 position;
  bool held;
};
// The first finger that is not on the HUD wins, so one thumb can hold a button while another
// steers. Without an event system every finger counts as steering.
PilotTouch pilotTouch(engine::Engine& e) {
  const engine::EventSystem* ui = e.findService<engine::EventSystem>();
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    const engine::Touch t = engine::Input::getTouch(i);
    if (!ui || !ui->isPointerOverGameObject(t.fingerId)) return {t.position, true};
  }
  // With all fingers on buttons the answer is the screen centre, which the laws read as zero
  // offset. Returning here also keeps the mouse from being consulted while the screen is touched.
  if (engine::Input::touchCount() > 0) return {screenSizeCentre(), false};
  // A mouse only steers while its button is down, as a finger only steers while it touches: a
  // pointer resting anywhere (headless it rests at the corner) is no stick input.
  const bool overUi = ui && ui->isPointerOverGameObject(-1);
  if (overUi || !engine::Input::getMouseButton(0)) return {screenSizeCentre(), false};
  return {engine::Input::mousePosition(), true};
}

// A float as its shortest text of 7 significant digits (0.65f shows as 0.65).
std::string num(float v) {
  // The text is read back as a double because widening the float directly would show its binary
  // error: 0.65f would come out as 0.6499999761581421. Seven digits with sign and exponent fit
  // easily in 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
  return engine::TextFormat::format(std::strtod(buf, nullptr), "");
}

}  // namespace

void GAircraftController::describe(engine::Fields& f) {
  Component::describe(f);
  f("aircraft", aircraft)("type", type)("target", target)("targetObjectName", targetObjectName)(
      "pitchLimit", pitchLimit)("pitchMultiplier", pitchMultiplier)("yawLimit", yawLimit)(
      "yawMultiplier", yawMultiplier)("rollLimit", rollLimit)("rollMultiplier", rollMultiplier)(
      "auto_ailerons", auto_ailerons)("auto_elevator", auto_elevator)("auto_rudder", auto_rudder)(
      "auto_throttle", auto_throttle)("auto_ailerons_filtered", auto_ailerons_filtered)(
      "auto_elevator_filtered", auto_elevator_filtered)("auto_rudder_filtered",
                                                        auto_rudder_filtered)(
      "auto_throttle_filtered", auto_throttle_filtered)("auto_ailerons_filter_coeficient",
                                                        auto_ailerons_filter_coeficient)(
      "auto_elevator_filter_coeficient", auto_elevator_filter_coeficient)(
      "auto_rudder_filter_coeficient", auto_rudder_filter_coeficient)(
      "auto_throttle_filter_coeficient", auto_throttle_filter_coeficient)(
      "auto_rudder_target", auto_rudder_target)("auto_throttle_target", auto_throttle_target);
}

// References that are already set are kept. The name is only looked up when there is no target,
// and a failed lookup leaves the target empty, which the goto laws accept by doing nothing.
void GAircraftController::start() {
  if (!aircraft) aircraft = getComponent<GAircraft>();
  if (!target && !targetObjectName.empty())
    if (engine::GameObject* t = engine::GameObject::find(targetObjectName)) target = t;
}

GAircraft* GAircraftController::findAircraft() {
  // An aircraft boarded (or added) after start is picked up here.
  if (!aircraft) aircraft = getComponent<GAircraft>();
  GAircraft* a = aircraft.get();
  if (!a && !loggedNoAircraft_) {
    engine::Log::warning("GAircraftController on " + gameObject().name() +
                         ": no GAircraft, only the meter runs");
    loggedNoAircraft_ = true;
  }
  // Finding an aircraft rearms the warning, so losing it later is reported once more instead of
  // staying silent.
  if (a) loggedNoAircraft_ = false;
  return a;
}

// Only the last logged law is remembered. Going from airplane2_goto to bypass and back logs
// nothing new, since bypass never calls this, but going through airplane_fast_autolevel and back
// logs again.
void GAircraftController::logLawOnce(const std::string& line) {
  // The first step under a law shows its numbers; every step would flood the log at 50 Hz.
  if (loggedLaw_ == type) return;
  loggedLaw_ = type;
  engine::Log::info(line);
}

void GAircraftController::fixedUpdate() {
  step();
}

engine::Transform& GAircraftController::frame() const {
  GAircraft* a = aircraft.get();
  return a ? a->transform() : transform();
}

// Offsets run from -0.5 to 0.5 across the screen: on 800 x 600 a touch at (600, 150) gives (0.25,
// -0.25). The negated comparisons also turn away a NaN size, which a plain `<= 0` test would let
// through to the division.
Vector2 GAircraftController::touchOffset(const Vector2& touch, const Vector2& screen) {
  if (!(screen.x > 0) || !(screen.y > 0)) return Vector2{0};
  return Vector2{(touch.x - screen.x / 2) / screen.x, (touch.y - screen.y / 2) / screen.y};
}

void GAircraftController::step() {
  // Laws that skip a helper or return early must not leave the previous step's numbers on the
  // meter. The filtered values and the held targets are deliberately outside this reset, because
  // they are running averages.
  readings_ = Readings{};
  auto_ailerons = auto_elevator = auto_rudder = auto_throttle = 0;
  if (GAircraft* a = findAircraft()) {
    switch (type) {
      case TAircraftControllerType::helicopter_autolevel:
        lawHelicopterAutolevel(*a);
        break;
      case TAircraftControllerType::airplane_autolevel:
        lawAirplaneAutolevel(*a);
        break;
      // These three types share the geometry and the levelling; `lawGoto` looks at `type` again to
      // decide what is written out.
      case TAircraftControllerType::airplane_goto:
      case TAircraftControllerType::airplaned_goto:
      case TAircraftControllerType::airplanep_goto:
        lawGoto(*a);
        break;
      case TAircraftControllerType::airplane2_goto:
        lawAirplane2Goto(*a);
        break;
      case TAircraftControllerType::airplaned:
        lawAirplaned(*a);
        break;
      case TAircraftControllerType::airplane_fast_autolevel:
        lawFastAutolevel(*a);
        break;
      case TAircraftControllerType::basic_touch_control:
        lawBasicTouch(*a);
        break;
      // Bypass lands here, and so does any number outside the enum, so an unknown type still
      // passes the pilot's inputs through.
      default:
        lawBypass(*a);
        break;
    }
    // This has to follow the law, because it copies the channel values the law has just written.
    publishChannels(*a);
  }
  updateMeter();
}

// The touch laws steer through the aircraft's channels; a rig whose surfaces read the control
// pivots follows them only if the pivots carry what those laws commanded.
void GAircraftController::publishChannels(GAircraft& a) {
  switch (type) {
    // This law writes the output channels, which are exactly what `lawBypass` copies to the
    // pivots; the laws in the next group write the internal ones for the surfaces.
    case TAircraftControllerType::basic_touch_control:
      lawBypass(a);
      break;
    case TAircraftControllerType::airplane2_goto:
    case TAircraftControllerType::airplaned:
    case TAircraftControllerType::airplane_fast_autolevel:
      // Without a target `lawAirplane2Goto` returned before commanding anything, so the pivots
      // keep their values as well.
      if (type == TAircraftControllerType::airplane2_goto && !target) break;
      GPivot::setAnyPivot(kAilerons, a.inputAilerons_internal);
      GPivot::setAnyPivot(kElevator, a.inputElevator_internal);
      GPivot::setAnyPivot(kRudder, a.inputRudder_internal);
      // Throttle comes from the output channel even here, because `lawAirplaned` writes it there
      // and the other two laws leave the throttle alone.
      GPivot::setAnyPivot(kThrottle, a.inputThrottle_output);
      break;
    default:
      break;
  }
}

// ---- Shared pieces.

void GAircraftController::attitude(bool flightPath) {
  // With `flightPath` set, pitch is taken from where the aircraft is moving instead of where its
  // nose points, so a law can level the path even when the nose sits at an angle to it. Heading
  // and roll come from the frame either way.
  const Vector3 e = frame().eulerAngles();
  float p = e.x;
  if (flightPath) {
    if (engine::Rigidbody* rb = aircraft ? aircraft->body() : nullptr) {
      const Vector3 v = rb->velocity();
      // A body at rest has no direction of travel, so the nose pitch read above stays in use.
      if (glm::dot(v, v) > 0) p = aids::flightPathPitch(v);
    }
  }
  readings_.pitch = reduce180(p);
  readings_.heading = reduce180(e.y);
  readings_.roll = reduce180(e.z);
}

// `d` runs from the aircraft to the target in world axes. Both angles are signed: elevation is
// positive above the aircraft, bearing positive to its right. For d = (0, 100, 100) the elevation
// is 45, for (0, -100, 100) it is -45. Bearing is measured between flattened vectors, so a height
// difference does not widen it.
void GAircraftController::targetGeometry(const Vector3& d) {
  const Vector3 flat{d.x, 0, d.z};
  const float e = engine::math::angle(flat, d);
  readings_.elevation = d.y > 0 ? e : -e;
  const Vector3 f = frame().forward();
  const float b = engine::math::angle(Vector3{f.x, 0, f.z}, flat);
  readings_.bearing = glm::dot(d, frame().right()) > 0 ? b : -b;
}

// Moves the held heading and height slowly towards the present ones, so they follow a lasting
// change but resist a short disturbance. `attitude` must have run first, since the heading is
// taken from `readings_`. `k` is the share of the new heading per step.
void GAircraftController::holdHeadingAndHeight(float k) {
  const float h = readings_.heading;
  // The held heading is moved by a whole turn to lie within 180 degrees of the present one before
  // averaging. With heading -179, target 179 and k = 0.1, the target becomes -181 and the average
  // -180.8; without the shift it would be 143.2, far off both.
  if (auto_rudder_target < h - 180) auto_rudder_target += 360;
  if (auto_rudder_target > h + 180) auto_rudder_target -= 360;
  auto_rudder_target = aids::finiteOr(k * h + (1 - k) * auto_rudder_target, h);
  const float height = frame().position().y;
  // The height share is fixed at 1% whatever `k` is. From the initial 0, an aircraft at height
  // 1000 has a held height of 10 after one step, so the target needs many steps to catch up.
  auto_throttle_target = aids::finiteOr(0.99f * auto_throttle_target + 0.01f * height, height);
}

// ---- The laws.

void GAircraftController::lawBypass(GAircraft& a) {
  // The pilot's output channels go to the pivots unchanged; `publishChannels` also uses this for
  // the basic touch law.
  GPivot::setAnyPivot(kAilerons, a.inputAilerons_output);
  GPivot::setAnyPivot(kElevator, a.inputElevator_output);
  GPivot::setAnyPivot(kRudder, a.inputRudder_output);
  GPivot::setAnyPivot(kThrottle, a.inputThrottle_output);
}

void GAircraftController::lawHelicopterAutolevel(GAircraft& a) {
  attitude(false);
  holdHeadingAndHeight(0.1f);
  const float P = readings_.pitch, H = readings_.heading, R = readings_.roll;
  const float height = frame().position().y;
  // Each degree of roll or pitch moves its control by 0.01 from neutral: 20 degrees of roll give
  // 0.7, and 50 degrees reach the end of the range.
  auto_ailerons = clamp01(0.01f * R + 0.5f);
  auto_elevator = clamp01(0.01f * P + 0.5f);
  // Heading is held far more tightly than attitude: 1.25 degrees of error already give full
  // rudder.
  auto_rudder = clamp01(0.4f * (auto_rudder_target - H) + 0.5f);
  // One unit below the held height gives 0.4. The limits keep at least 0.2 when the aircraft is at
  // or above that height, and reach 0.8 at two units below.
  auto_throttle = limit(0.4f * (auto_throttle_target - height), 0.2f, 0.8f);
  // The law has a one-fifth share and the pilot four fifths, so the pilot can always overrule the
  // levelling: full law aileron against a neutral stick gives 0.2 + 0.4 = 0.6.
  const float ail = 0.2f * auto_ailerons + 0.8f * a.inputAilerons_output;
  const float ele = 0.2f * auto_elevator + 0.8f * a.inputElevator_output;
  const float rud = 0.2f * auto_rudder + 0.8f * a.inputRudder_output;
  GPivot::setAnyPivot(kAilerons, ail);
  GPivot::setAnyPivot(kElevator, ele);
  GPivot::setAnyPivot(kRudder, rud);
  // This must come before the output throttle is rewritten below, or the law's share would enter
  // the pivot twice in one step.
  GPivot::setAnyPivot(kThrottle, 0.4f * auto_throttle + 0.6f * a.inputThrottle_output);
  a.inputAilerons_internal = ail;
  a.inputElevator_internal = ele;
  a.inputRudder_internal = rud;
  // The pilot's share adds the lever and the afterburner on top of the output every step; the
  // sum would climb past full throttle without the clamp.
  a.inputThrottle_output =
      clamp01(0.4f * auto_throttle +
              0.6f * (a.inputThrottle_output + a.inputThrottle_internal + a.kThrottle_aft));
}

// The four raw law outputs smoothed into their filtered values, once per step.
void GAircraftController::filterAutoChannels() {
  auto_ailerons_filtered =
      filter(auto_ailerons, auto_ailerons_filtered, auto_ailerons_filter_coeficient);
  auto_elevator_filtered =
      filter(auto_elevator, auto_elevator_filtered, auto_elevator_filter_coeficient);
  auto_rudder_filtered = filter(auto_rudder, auto_rudder_filtered, auto_rudder_filter_coeficient);
  auto_throttle_filtered =
      filter(auto_throttle, auto_throttle_filtered, auto_throttle_filter_coeficient);
}

void GAircraftController::lawAirplaneAutolevel(GAircraft& a) {
  attitude(true);
  holdHeadingAndHeight(0.01f);
  const float P = readings_.pitch, H = readings_.heading, R = readings_.roll;
  const float height = frame().position().y;
  auto_ailerons = clamp01(0.01f * R + 0.5f);
  // Zero pitch rests at 0.65 instead of 0.5, and each degree counts 0.1, so the control reaches 1
  // at 3.5 degrees and 0 at -6.5.
  auto_elevator = clamp01(0.1f * P + 0.65f);
  auto_rudder = clamp01(0.1f * (auto_rudder_target - H) + 0.5f);
  auto_throttle = limit(0.4f * (auto_throttle_target - height), 0.2f, 0.8f);
  filterAutoChannels();
  GPivot::setAnyPivot(kAilerons, 0.2f * auto_ailerons_filtered + 0.8f * a.inputAilerons_output);
  // The elevator gives the law 70%, against 20% for the ailerons. With the filter settled on level
  // flight and a neutral stick, the pivot gets 0.7 * 0.65 + 0.3 * 0.5 = 0.605.
  GPivot::setAnyPivot(kElevator, 0.7f * auto_elevator_filtered + 0.3f * a.inputElevator_output);
  // The rudder stays entirely the pilot's; the law's rudder value goes no further than its own
  // fields.
  GPivot::setAnyPivot(kRudder, a.inputRudder_output);
  GPivot::setAnyPivot(kThrottle, 0.4f * auto_throttle_filtered + 0.6f * a.inputThrottle_output);
}

// Steers by adding the direction error to the measured attitude and then levelling the sum, so the
// levelling settles on a bank and a climb or dive towards the target. Without a target it returns
// before touching pivots, throttle, gear or flaps.
void GAircraftController::lawGoto(GAircraft& a) {
  engine::GameObject* t = target.get();
  if (!t) return;
  targetGeometry(t->transform().position() - frame().position());
  attitude(true);
  const float E = readings_.elevation, B = readings_.bearing;
  float P = readings_.pitch, R = readings_.roll;
  const float H = readings_.heading;
  // The correction is proportional up to the limit and constant beyond it. With the defaults an
  // elevation of 10 adds 20 degrees, and anything above 25 adds 50.
  if (E > pitchLimit)
    P += pitchLimit * pitchMultiplier;
  else if (E < -pitchLimit)
    P -= pitchLimit * pitchMultiplier;
  else
    P += pitchMultiplier * E;
  // With the defaults a bearing of 20 adds 30 degrees, and the most that can be added is 82.5. The
  // ailerons are neutral again once the real roll is -30, which makes the correction a commanded
  // bank.
  if (B > yawLimit)
    R += yawLimit * yawMultiplier;
  else if (B < -yawLimit)
    R -= yawLimit * yawMultiplier;
  else
    R += yawMultiplier * B;
  // The corrected values are stored so that the meter shows what the controls were computed from.
  // Heading is left uncorrected, since the heading hold below reads it.
  readings_.pitch = P;
  readings_.roll = R;
  holdHeadingAndHeight(0.01f);
  const float height = frame().position().y;
  // `rollLimit` acts as a gain here: 45 gives 0.01 per degree, 90 would double it. With 45, the 30
  // degrees from a bearing of 20 give 0.8 with level wings.
  auto_ailerons = clamp01((rollLimit / 45) * 0.01f * R + 0.5f);
  auto_elevator = clamp01(0.1f * P + 0.65f);
  auto_rudder = clamp01(0.1f * (auto_rudder_target - H) + 0.5f);
  auto_throttle = limit(0.4f * (auto_throttle_target - height), 0.2f, 0.8f);
  filterAutoChannels();
  if (type == TAircraftControllerType::airplane_goto ||
      type == TAircraftControllerType::airplanep_goto) {
    GPivot::setAnyPivot(kAilerons, 0.2f * auto_ailerons_filtered + 0.8f * a.inputAilerons_output);
    GPivot::setAnyPivot(kElevator, 0.7f * auto_elevator_filtered + 0.3f * a.inputElevator_output);
    GPivot::setAnyPivot(kRudder, a.inputRudder_output);
    // These two types fly at full throttle, and the pivot and the output channel are set together
    // so that they agree. The height-based throttle is not used for either.
    GPivot::setAnyPivot(kThrottle, 1);
    a.inputThrottle_output = 1;
  }
  // Feeding the blend back lets it build up while nothing else rewrites the outputs: with the law
  // steady at 1 and an output of 0.5, the aileron goes to 0.6, then 0.68, so the law gradually
  // takes over the pilot's share.
  if (type == TAircraftControllerType::airplanep_goto) {
    a.inputAilerons_output = GPivot::getAnyPivot(kAilerons);
    a.inputElevator_output = GPivot::getAnyPivot(kElevator);
    a.inputRudder_output = GPivot::getAnyPivot(kRudder);
  }
  // Both flags are rewritten in each step with a target, so this law overrides any other setting
  // of them. Exactly 100 still counts as slow.
  const bool slow = a.speed <= 100;
  a.inputGears_internal_enabled = slow;
  a.inputFlaps_internal_enabled = slow;
}

void GAircraftController::lawAirplane2Goto(GAircraft& a) {
  engine::GameObject* t = target.get();
  if (!t) return;
  // The target's direction only feeds the readings; the steering below comes from the touch and
  // the attitude.
  targetGeometry(t->transform().position() - frame().position());
  attitude(false);
  const Vector2 o = touchOffset(pilotTouch(gameObject().engine()).position, screenSize());
  // Small finger movements are enough: roll input is full at 8% of the screen width from the
  // centre, pitch input at 20% of the height.
  const float h = limit(1.5f * o.x, -0.12f, 0.12f);
  const float c = limit(1.5f * o.y, -0.3f, 0.3f);
  const float R = readings_.roll, P = readings_.pitch;
  // The touch is added as a false roll error of up to 50.4 degrees, and the sum is cut to 15, so
  // the ailerons stay between 0.25 and 0.75. With level wings h = 0.02 gives 8.4 degrees and an
  // aileron of 0.64.
  const float Rc = limit(reduce180(R + h * 140 * 3), -15, 15);
  auto_ailerons = (Rc / 15) * 0.5f * 0.5f + 0.5f;
  auto_ailerons_filtered =
      filter(auto_ailerons, auto_ailerons_filtered, auto_ailerons_filter_coeficient);
  // On top of the filter, the channel moves halfway to the new value per step, which softens the
  // jump when this law takes over.
  a.inputAilerons_internal = 0.5f * a.inputAilerons_internal + 0.5f * auto_ailerons_filtered;
  logLawOnce(num(a.inputAilerons_internal) + " // " + num(auto_ailerons) + " // " + num(Rc) +
             " // " + num(R));
  const float Pc = limit(reduce180(P + 2 * c * 140), -45, 45);
  auto_elevator = (Pc / 45) * 0.5f * 1.5f + 0.75f;
  auto_elevator_filtered =
      filter(auto_elevator, auto_elevator_filtered, auto_elevator_filter_coeficient);
  a.inputElevator_internal = 0.5f * a.inputElevator_internal + 0.5f * auto_elevator_filtered;
  // The rudder follows the touch alone, aiming between 0.356 and 0.644.
  a.inputRudder_internal = 0.5f * a.inputRudder_internal + 0.5f * (0.5f + 1.2f * h);
}

// The touch sets the surfaces directly, with no attitude feedback. Letting go returns ailerons and
// elevator to 0.5 by halves and cuts the throttle at once.
void GAircraftController::lawAirplaned(GAircraft& a) {
  const PilotTouch touch = pilotTouch(gameObject().engine());
  const Vector2 o = touchOffset(touch.position, screenSize());
  const float u = limit(2 * o.x, -0.15f, 0.15f);
  const float v = limit(2 * o.y, -0.5f, 0.5f);
  a.inputElevator_internal = 0.5f * (v + 0.5f) + 0.5f * a.inputElevator_internal;
  // Aileron aims stay within 0.35 to 0.65, while the elevator has its full range. From 0.5 a touch
  // far to the right gives 0.575, then 0.6125.
  a.inputAilerons_internal = 0.5f * (u + 0.5f) + 0.5f * a.inputAilerons_internal;
  a.inputThrottle_output = touch.held ? 1.0f : 0.0f;
}

void GAircraftController::lawFastAutolevel(GAircraft& a) {
  const Vector3 own = frame().position();
  engine::GameObject* t = target.get();
  // With no target the world origin takes its place, so the meter still has a direction to show.
  // The levelling below does not depend on it.
  targetGeometry(t ? t->transform().position() - own : -own);
  attitude(false);
  const float R = readings_.roll;
  // Roll beyond 15 degrees brings no stronger correction, so the aileron stays between 0.25 and
  // 0.75 even when inverted.
  const float Rr = limit(R, -15, 15);
  auto_ailerons = (Rr / 15) * 0.5f * 0.5f + 0.5f;
  auto_ailerons_filtered =
      filter(auto_ailerons, auto_ailerons_filtered, auto_ailerons_filter_coeficient);
  a.inputAilerons_internal = 0.5f * a.inputAilerons_internal + 0.5f * auto_ailerons_filtered;
  logLawOnce(num(a.inputAilerons_internal) + " // " + num(auto_ailerons) + " // " + num(Rr) +
             " // " + num(R));
  const float P = limit(readings_.pitch, -45, 45);
  auto_elevator = (P / 45) * 0.5f * 1.5f + 0.75f;
  auto_elevator_filtered =
      filter(auto_elevator, auto_elevator_filtered, auto_elevator_filter_coeficient);
  a.inputElevator_internal = 0.5f * a.inputElevator_internal + 0.5f * auto_elevator_filtered;
  // Adding 0.25 is half of neutral, so the rudder settles at 0.5 from any start: 0.9 becomes 0.7,
  // then 0.6.
  a.inputRudder_internal = 0.5f * a.inputRudder_internal + 0.25f;
}

void GAircraftController::lawBasicTouch(GAircraft& a) {
  const PilotTouch touch = pilotTouch(gameObject().engine());
  const Vector2 o = touchOffset(touch.position, screenSize());
  // Full aileron is reached a quarter of the width from the centre, full elevator an eighth of the
  // height, so vertical movement is the more sensitive on a square screen.
  const float u = limit(2 * o.x, -0.5f, 0.5f);
  const float v = limit(4 * o.y, -0.5f, 0.5f);
  a.inputElevator_output = 0.5f * (v + 0.5f) + 0.5f * a.inputElevator_output;
  a.inputAilerons_output = 0.5f * (u + 0.5f) + 0.5f * a.inputAilerons_output;
  a.inputThrottle_output = touch.held ? 1.0f : 0.0f;
}

// ---- The meter.

void GAircraftController::updateMeter() {
  // Runs after the law, and also without an aircraft, when the readings are zeros. Only numbers
  // are copied; marking the text stale leaves the formatting to the first reader.
  meter_ = MeterValues{readings_, auto_ailerons, auto_elevator, auto_rudder_target};
  meterStale_ = true;
  // The camera auxiliary is looked up until one is there; most aircraft keep theirs.
  if (!cameraAux_) cameraAux_ = getComponent<GSCameraAux>();
  GSCameraAux* cam = cameraAux_.get();
  if (!cam) return;
  if (engine::Text* t = cam->autopilotmeter.get()) t->setText(meterText());
}

// The text is built at most once per step and kept in mutable members, which lets a const call
// refresh it. The returned reference is to that cache, so a caller who needs the line after a
// later step must copy it.
const std::string& GAircraftController::meterText() const {
  if (!meterStale_) return meterText_;
  const Readings& r = meter_.readings;
  meterText_ = "AUTOPILOT / AUTOLEVEL / this module is still in alpha state, use with caution!: (" +
               num(r.bearing) + ", " + num(r.elevation) + ") (" +
               engine::TextFormat::fixed(r.pitch, 1) + ", " +
               engine::TextFormat::fixed(r.heading, 1) + ", " +
               engine::TextFormat::fixed(r.roll, 1) + ") -- " + num(meter_.ailerons) + ", " +
               num(meter_.elevator) + "; " + num(meter_.rudderTarget) + " == " + num(r.heading);
  meterStale_ = false;
  return meterText_;
}

}  // namespace game
