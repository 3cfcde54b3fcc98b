// Drives: engines, propellers, rotors and the basic rotor model.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace game {

namespace {

using T = TDriveType;
using C = TDrivePowerControlBy;
constexpr float kPi = engine::math::kPi;
constexpr float kDeg = engine::math::kDeg2Rad;

// Filters downstream keep their old value as part of the new one, so a single NaN or infinity
// would stay in them for good; this swaps such a value for the fallback.
float finiteOr(float v, float fallback) {
  return std::isfinite(v) ? v : fallback;
}

}  // namespace

// Puts every drive straight at the speed for the given throttle, without the lag filter that
// processDrive applies, and turns its shaft back to 0. With a conversion ratio of 2700 and a
// throttle of 0.5 a drive starts at 1350 rpm, and the next step blends on from there.
void GAircraft::SetDrives(float engine_throttle) {
  kThrottle_ntr_multiplier = 1;
  kThrottle_ntr_time = 0;
  for (int i = 0; i < surfacedrives_count; ++i)
    if (GDrive* d = surfacedrives[static_cast<size_t>(i)].get()) {
      d->drive_shaft = 0;
      d->drive_rpm = d->throttleRpmConversionRatio * engine_throttle;
    }
  for (int i = 0; i < labeled_surfacedrives_count; ++i) {
    auto& d = *labeled_surfacedrives[static_cast<size_t>(i)];
    d.drive_shaft = 0;
    d.drive_rpm = d.throttleRpmConversionRatio * engine_throttle;
  }
}

// Flattened, like the other per-step passes: the helpers it calls are inlined, which keeps
// the working values in registers (a third fewer instructions per step).
[[gnu::flatten]] void GAircraft::ProcessDrives() {
  // The sums must start from zero here, because processDrive adds each drive's share to
  // total_engine_force and each rotor's share to kineticsGroundEffectForce. hasRotor_ works the
  // same way: cleared here, raised by the first rotor met.
  total_engine_force = 0;
  captureRoot();
  const engine::Vector3 p = rootPosition_;
  // One wind sample, taken at the root, serves all drives of this step. It is stored with the sign
  // that lets processDrive add it to the body velocity to get the inflow, and negate it again for
  // flowAt.
  neg_windspeed = windAt(p) + shake();
  kineticsGroundEffectForce = 0;
  hasRotor_ = false;
  GPivot::Registry& pivots = GPivot::anyPivots.get(gameObject().engine());
  for (int i = 0; i < surfacedrives_count; ++i)
    if (GDrive* d = surfacedrives[static_cast<size_t>(i)].get())
      processDrive(*d, d->gameObject(), false, pivots);
  for (int i = 0; i < labeled_surfacedrives_count; ++i) {
    auto& d = *labeled_surfacedrives[static_cast<size_t>(i)];
    // A labeled drive whose scene object is gone is skipped and keeps its last rpm and shaft,
    // while the descriptor itself must exist.
    if (engine::GameObject* g = d.sceneObject.get()) processDrive(d, *g, true, pivots);
  }
  // The rpm gauge and the "engine" pivot source read the first drive's shaft, in degrees.
  if (surfacedrives_count > 0 && surfacedrives[0])
    gaugesShaft_output = surfacedrives[0]->drive_shaft * 360.0f;
  else if (labeled_surfacedrives_count > 0)
    gaugesShaft_output = labeled_surfacedrives[0]->drive_shaft * 360.0f;
  // Engine-speed meshes: still blades below the threshold, a blurred disc above.
  for (int i = 0; i < labeled_surfacemisc_count; ++i) {
    auto& m = *labeled_surfacemisc[static_cast<size_t>(i)];
    engine::GameObject* g = m.sceneObject.get();
    if (!g || !(m.lospeed || m.hispeed)) continue;
    // This reads the ".rpm" value that processDrive publishes under the same kind of id, so the
    // loop has to run after both drive loops or the meshes would lag a step behind.
    const float rpm = GPivot::getAnyPivot(pivots, m.rpmSlot, m.pivotId, ".rpm");
    if (auto* sound = g->getComponent<engine::AudioSource>()) engineSound(m, *sound, rpm);
    engine::Component* r = meshRendererOf(*g);
    if (!r) continue;
    // At exactly the threshold the low-speed mesh is hidden and the high-speed one shown, so a
    // pair sharing a threshold never overlaps or leaves a gap. An entry with both flags set counts
    // as low-speed.
    if (m.lospeed)
      r->setEnabled(rpm < m.rpmThreshold);
    else
      r->setEnabled(rpm >= m.rpmThreshold);
  }
}

void GAircraft::engineSound(const LabeledSurfaceMiscDesc& m, engine::AudioSource& s, float rpm) {
  // The sound points hand over at the same threshold as the meshes: the low one idles up to it,
  // the high one runs above it, each rising in pitch with the revolutions. A stopped engine is
  // silent.
  const float x = m.rpmThreshold > 0 ? std::fabs(rpm) / m.rpmThreshold : 0.0f;
  if (m.lospeed) {
    // With a threshold of 1000, 500 rpm gives x = 0.5 and a pitch of 0.75. The low sound climbs to
    // pitch 1 at the threshold, which is where the high one starts, so the handover has no jump. A
    // threshold of 0 or less leaves x at 0 and mutes both.
    s.setMute(x <= 0.01f || x >= 1.0f);
    s.setPitch(0.5f + 0.5f * std::min(x, 1.0f));
  } else {
    s.setMute(x < 1.0f);
    // Pitch stops rising at twice the threshold.
    s.setPitch(std::clamp(x, 1.0f, 2.0f));
  }
}

// Runs one drive through a step: flow, inputs, speed, output, shaft, publishing and force. The
// tmp_ and prop_ values are members shared by all drives, so they hold good only for the drive in
// hand; processBasicRotor relies on the tmp_ values set here just before it is called.
void GAircraft::processDrive(GDriveDesc& d, engine::GameObject& obj, bool labeled,
                             GPivot::Registry& pivots) {
  engine::Vector3 pos;
  Axes axes;
  placementOf(obj, pos, axes);
  const engine::Vector3 &right = axes.right, &up = axes.up, &fwd = axes.forward;
  const float scale = globalSimulationScale;
  const float dt = engine::Time::fixedDeltaTime();
  engine::Rigidbody* rb = body();
  // Dropping the point velocity makes the previous position equal to the current one, so a jump of
  // the aircraft does not look like a huge speed to flowAt.
  if (GAircraftDropPointVelocity) d.lastPosition = pos;
  if (d.type == T::rotor) hasRotor_ = true;

  // 1. Flow at the drive.
  float groundLift = ProcessLiftnDragOfElement_klift;
  engine::Vector3 last = d.lastPosition;
  tmp_v = flowAt(pos, last, -neg_windspeed, kineticsPropwash_internal, dt, groundLift);
  ProcessLiftnDragOfElement_klift = groundLift;
  // The flow is split along the drive's own axes: sideways, along its up axis and forward.
  tmp_x = glm::dot(tmp_v, right);
  tmp_y = glm::dot(tmp_v, up);
  tmp_z = glm::dot(tmp_v, fwd);

  // 2. Inputs.
  auto pick = [&](C by, const std::string& pivotName, float fallback) {
    switch (by) {
      case C::pivot:
        return GPivot::getAnyPivot(pivotName);
      case C::elevator:
        return inputElevator_output;
      case C::ailerons:
        return inputAilerons_output;
      case C::rudder:
        return inputRudder_output;
      case C::throttle:
        return inputThrottle_output;
      default:
        return fallback;
    }
  };
  // Tail-type drives follow the rudder unless told otherwise; the rest follow the throttle.
  const float defU = d.type == T::tailrotor || d.type == T::right_rotor2 ? inputRudder_output
                                                                         : inputThrottle_output;
  const float u = pick(d.powerControlBy, d.powerControlByPivot, defU);
  const float cf = d.powerCyclicForwardControlBy == C::defaultvalue
                       ? inputElevator_output
                       : pick(d.powerCyclicForwardControlBy, d.powerCyclicForwardControlByPivot,
                              inputElevator_output);
  const float cs =
      d.powerCyclicSideControlBy == C::defaultvalue
          ? inputAilerons_output
          : pick(d.powerCyclicSideControlBy, d.powerCyclicSideControlByPivot, inputAilerons_output);
  // f is the share of the new target taken per step: 1 jumps at once, while 0.1 goes from 0
  // towards 1000 as 100, 190, 271. It counts steps, not seconds, so a different fixed time step
  // changes the lag.
  const float f = d.throttleRpmConversionFilter;
  const float k = kThrottle_ntr_multiplier;

  if (d.type == T::rotor_basic) {
    if (!labeled) {
      d.lastPosition = pos;
      return;  // the component form of the basic rotor does nothing
    }
    processBasicRotor(d, obj, u, cf, cs);
  } else {
    // 3. Speed.
    if (d.type == T::rotor || d.type == T::tailrotor || d.type == T::forward_rotor2 ||
        d.type == T::up_rotor2 || d.type == T::right_rotor2) {
      // Rotors aim at full speed whatever the input; u changes their blade angle further down, not
      // their revolutions.
      d.drive_rpm = (1 - f) * d.drive_rpm + f * d.throttleMax * d.throttleRpmConversionRatio;
    } else if (u <= 1) {
      // Between 0 and 1 the input runs from idle to maximum: idle 0.2, maximum 1 and u = 0.5 give
      // 0.6, which a ratio of 2500 turns into 1500 rpm before k.
      d.drive_rpm =
          (1 - f) * d.drive_rpm + f * (d.throttleIdle + (d.throttleMax - d.throttleIdle) * u) *
                                      d.throttleRpmConversionRatio * k;
    } else {
      // Above 1 the same line continues from maximum to afterburner, meeting the branch above at u
      // = 1. Maximum 1, afterburner 1.4 and u = 1.5 give 1.2.
      d.drive_rpm = (1 - f) * d.drive_rpm +
                    f * (d.throttleMax + (d.throttleAfterburner - d.throttleMax) * (u - 1)) *
                        d.throttleRpmConversionRatio * k;
    }
    // 4. Output.
    prop_v = d.drive_rpm * d.bladeLength * kPi / 60;
    // The area of one blade is its length times its mean width: 2 long and 0.1 to 0.3 wide gives
    // 0.4. The speed prop_v is taken halfway along bladeLength, the same distance at which the
    // rotor forces are applied later.
    prop_s = d.bladeLength * 0.5f * (d.bladeWidthMin + d.bladeWidthMax);
    // Everything in the thrust that does not depend on speed is gathered here, for all blades
    // together; thrust is then this factor times a speed squared.
    prop_o = std::cos(d.bladeAnglePitch * kDeg) * prop_s * d.bladeShapeCoefficient * kdrag *
             static_cast<float>(d.bladeNumber);
    switch (d.type) {
      case T::propeller: {
        // Taking the angle from 90 degrees turns the cosine below into the sine of the blade
        // angle: a flat blade gives 0, one at 30 degrees gives half of prop_v.
        prop_a = (90 - d.bladeAngleYaw) * kDeg;
        prop_vn = prop_v * std::cos(prop_a);
        const engine::Vector3 bv = rb ? rb->velocity() : engine::Vector3{0};
        const float inflow = glm::dot(rootForward_, bv + neg_windspeed);
        // The blades push only the air they overtake: an inflow at or past their pitch speed
        // gives no thrust (and never a reversed one). Taking the whole blade speed there instead
        // would make a throttled-back propeller at speed push harder than a full-power one.
        prop_vnd = std::max(prop_vn - inflow, 0.0f);
        // A pitch speed of 80 against an inflow of 60 leaves 20, hence 400 times prop_o; an inflow
        // of 90 leaves 0.
        d.drive_output = prop_o * prop_vnd * prop_vnd;
        d.bladeWashSpeed = prop_vnd;
        break;
      }
      case T::rotor: {
        log("rotor control: engine_throttle = " + fmt::format("{}", u) +
            "; engine_forward_throttle = " + fmt::format("{}", cf) +
            "; engine_side_throttle = " + fmt::format("{}", cs));
        // An input of 0.5 is neutral for all three controls; rotorCollectiveBias shifts that point
        // for the collective alone.
        const float c = (u - 0.5f + d.rotorCollectiveBias) * d.rotorCollectiveCoefficient;
        const float pf = (cf - 0.5f) * d.rotorCyclicForwardCoefficient;
        const float ps = (cs - 0.5f) * d.rotorCyclicSideCoefficient;
        // The disc is treated as four quarters: front, rear, left and right. Cyclic input is added
        // to one side and taken from the opposite one, so a collective of 0.2 with a forward
        // cyclic of 0.05 gives 0.25 in front and 0.15 behind.
        prop_a = (90 - d.bladeAngleYaw * (c + pf)) * kDeg;
        prop_a_b = (90 - d.bladeAngleYaw * (c - pf)) * kDeg;
        prop_a_l = (90 - d.bladeAngleYaw * (c + ps)) * kDeg;
        prop_a_r = (90 - d.bladeAngleYaw * (c - ps)) * kDeg;
        // The cyclic parts cancel in the mean, so the total output and the rotor load depend on
        // the collective only.
        const float m = (prop_a + prop_a_b + prop_a_l + prop_a_r) / 4;
        prop_vn = prop_vnd = prop_v * std::cos(m);
        // Multiplying by the absolute value keeps the sign, so a negative collective pushes down
        // where a plain square would always lift.
        d.drive_output = prop_o * prop_vnd * std::fabs(prop_vnd);
        const float hh = pos.y - yPositionOfGround;
        // The guard prevents a division by zero at ground level. The share grows as the rotor
        // nears the ground, and several rotors add up.
        if (std::fabs(hh) > 1e-4f) kineticsGroundEffectForce += prop_vn / hh;
        // A second blend in the same step lets the load pull the revolutions down. Output and
        // cosine change sign together, so negative collective slows the rotor just as positive
        // does.
        d.drive_rpm = (1 - f) * d.drive_rpm +
                      f * (d.throttleMax * d.throttleRpmConversionRatio -
                           d.rotorAutorotationCoefficient * d.drive_output * std::cos(m));
        d.bladeWashSpeed = 0;
        break;
      }
      case T::tailrotor:
        // Centred rudder (0.5) gives 90 degrees and no thrust; moving to either side of it
        // reverses the sideways push.
        prop_a = (90 - d.bladeAngleYaw * (0.5f - u)) * kDeg;
        prop_vn = prop_vnd = prop_v * std::cos(prop_a);
        d.drive_output = prop_o * prop_vnd * std::fabs(prop_vnd);
        d.bladeWashSpeed = 0;
        break;
      case T::sin:
      case T::cos:
        d.drive_output = 0;
        d.bladeWashSpeed = 0;
        break;
      // The speed itself serves as the force here, so the rpm conversion ratio also sets the
      // thrust. The wash speed is left as it was.
      case T::basic:
      case T::turbofan:
        d.drive_output = d.drive_rpm;
        break;
      default:
        break;
    }
  }

  // 5. Shaft.
  d.drive_shaft += d.drive_rpm / 60 * dt;
  // The shaft counts turns: 1200 rpm over a step of 0.02 adds 0.4. Taking off a whole number of
  // them keeps the gauge angle in phase.
  if (d.drive_shaft > 3600000) d.drive_shaft -= 3600000;
  if (isCrashed) d.drive_rpm = d.drive_shaft = 0;
  // Speed and shaft feed into their own next values, so a bad number has to be cleared here,
  // before it is published or summed.
  d.drive_rpm = finiteOr(d.drive_rpm, 0);
  d.drive_shaft = finiteOr(d.drive_shaft, 0);
  d.drive_output = finiteOr(d.drive_output, 0);

  // 6. Publishing.
  if (!d.shaftOutputPivotId.empty()) {
    const std::string& id = d.shaftOutputPivotId;
    // These two types act as oscillators: the shaft is taken as radians and only the wave is
    // published, with no rpm.
    if (d.type == T::cos) {
      GPivot::setAnyPivot(pivots, d.shaftSlot, id, {}, std::cos(d.drive_shaft));
    } else if (d.type == T::sin) {
      GPivot::setAnyPivot(pivots, d.shaftSlot, id, {}, std::sin(d.drive_shaft));
    } else {
      GPivot::setAnyPivot(pivots, d.shaftSlot, id, {}, d.drive_shaft);
      GPivot::setAnyPivot(pivots, d.rpmSlot, id, ".rpm", d.drive_rpm);
    }
  }
  // 7. Total.
  total_engine_force = isCrashed ? 0.0f : total_engine_force + d.drive_output;

  // 8. Force.
  if (d.type != T::rotor_basic && rb) {
    if (simulationForcesActive) {
      switch (d.type) {
        case T::rotor: {
          const float half = d.bladeLength * 0.5f;
          auto blade = [&](float angle, const engine::Vector3& at) {
            // Each quarter repeats the output formula with its own angle and a fourth of the
            // factor. With equal angles the four add up to drive_output; unequal ones tilt the
            // aircraft.
            const float q = prop_v * std::cos(angle);
            const engine::Vector3 force = up * (prop_o * 0.25f * q * std::fabs(q)) * scale;
            if (std::isfinite(force.x + force.y + force.z)) rb->addForceAtPosition(force, at);
          };
          blade(prop_a, pos + fwd * half);
          blade(prop_a_b, pos - fwd * half);
          blade(prop_a_l, pos - right * half);
          blade(prop_a_r, pos + right * half);
          break;
        }
        case T::tailrotor:
          rb->addForceAtPosition(right * d.drive_output * scale, pos);
          break;
        case T::forward_rotor2:
        case T::up_rotor2:
        case T::right_rotor2:
          break;
        default:
          rb->addForceAtPosition(fwd * d.drive_output * scale, pos);
          break;
      }
    }
    if (d.type == T::rotor) {
      // Gyroscopic stiffness: the rotor disc resists turning away from its last up axis.
      const float bm = d.bladeMass * static_cast<float>(d.bladeNumber);
      // Blades of 100 on a body of 900 give 0.1, so a tenth of the old up axis is kept in the
      // blend. This part also runs while simulation forces are off.
      d.rotorGyroscopicCoefficient = bm / (bm + rb->mass());
      const engine::Vector3 target =
          engine::math::normalized(d.rotorGyroscopicLastUp * d.rotorGyroscopicCoefficient +
                                   up * (1 - d.rotorGyroscopicCoefficient));
      // If the two axes cancel out or the blend is not a number, there is no direction to turn to
      // and the rotation stays as it is.
      if (glm::length(target) > 0.5f) {
        const engine::Quaternion turn = engine::math::fromToRotation(up, target);
        transform().setRotation(transform().rotation() * turn);
        // The root has just been turned, so the captured pose is refreshed for the drives still to
        // come.
        captureRoot();
      }
      d.rotorGyroscopicLastUp = obj.transform().up();
    }
  }
  // 9.
  d.lastPosition = pos;
}

// Models the rotor as four lift points and a sideways tail force, tuned by factors instead of
// blade geometry. It needs the tmp_ flow from processDrive and gives back drive_rpm, which the
// caller turns into shaft rotation. Without a rigidbody it leaves the rotor untouched.
void GAircraft::processBasicRotor(GDriveDesc& r, engine::GameObject& obj, float u, float cf,
                                  float cs) {
  (void)u;  // the basic rotor's collective is the throttle output itself
  engine::Rigidbody* rb = body();
  if (!rb) return;
  const engine::Transform& node = obj.transform();
  engine::Vector3 pos;
  engine::Quaternion rot;
  placementOf(obj, pos, rot);
  const engine::Vector3 right = rot * engine::math::kRight, up = rot * engine::math::kUp,
                        fwd = rot * engine::math::kForward;
  const float mass = rb->mass();
  const float g = glm::length(engine::Physics::gravity());
  const float t = inputThrottle_output;
  const engine::Vector3 worldUp{0, 1, 0};

  // 1. Power ramp.
  if (simulationFirstFrames_complete && r.powered)
    r.poweredFactor = r.poweredFactor * (1 - r.poweredFactorFilter) + r.poweredFactorFilter;
  else
    r.poweredFactor = r.poweredFactor * (1 - r.poweredFactorFilter);
  // P closes in on 1 while powered and on 0 otherwise; a filter of 0.1 gives 0.1, 0.19, 0.271. It
  // scales the lift, so the rotor spools up and down smoothly.
  const float P = r.poweredFactor;

  // 2. Ground lift.
  float groundLift = 1;
  if (kineticsGroundEffect == TGroundEffectType::helicoptersoft &&
      distanceToGround < kineticsGroundEffectProbeMaxDistance) {
    const float M = kineticsGroundEffectMaxValue, Cc = kineticsGroundEffectCoeficient,
                D = kineticsGroundEffectCoeficientDistance;
    const float h = pos.y - yPositionOfGround;
    // The gain is M at ground height and falls off exponentially to no less than 1. With M = 2, Cc
    // = 1 and D = 5 it is about 1.41 at a height of 2.5 and 1 from 5 upwards.
    groundLift = engine::math::clamp(finiteOr(M * std::pow(M / Cc, -h / D), M), 1.0f, M);
  }

  // 3. Projected velocity: grows from 0 at rest toward the multiplier at speed.
  tmp_xz = std::sqrt(tmp_x * tmp_x + tmp_z * tmp_z);
  // With both factors at 10, a speed of 10 gives 0.1 and a speed of 100 about 0.79. Near rest the
  // division is skipped and the result is 0.
  float pv = tmp_xz > 1e-6f ? std::pow(r.basicRotorVelocityFactor,
                                       -r.basicRotorProjectedVelocityFactor / tmp_xz)
                            : 0.0f;
  pv = finiteOr(pv * r.basicRotorProjectedVelocityMultiplier, 0);
  const float a = pv / 6;

  // 4. Damping.
  float dmp = P * r.dumperForceMultiplier * (-kPi) * r.bladeLength * r.bladeLength * kdrag * tmp_y *
              std::fabs(tmp_y);
  // Damping works against the motion along the rotor axis; ground effect strengthens it only while
  // sinking.
  if (tmp_v.y < 0) dmp *= groundLift;

  // 5. Overspeed.
  r.overspeedPitchFactorAtSpeed = std::max(r.overspeedPitchFactorAtSpeed, 0.1f);
  // The floors, like the one for pitch, are written back to the descriptor, since these values are
  // divisors below and again in the rotor speed.
  r.overspeedRollFactorAtSpeed = std::max(r.overspeedRollFactorAtSpeed, 0.1f);
  r.overspeedYawFactorAtSpeed = std::max(r.overspeedYawFactorAtSpeed, 0.1f);
  overspeed_tmp_z_filtered = GAircraftDropPointVelocity
                                 ? 0.0f
                                 : overspeed_tmp_z_filtered * (1 - overspeed_tmp_z_filter) +
                                       overspeed_tmp_z_filter * tmp_z;
  const float zb = std::fabs(overspeed_tmp_z_filtered);
  // Overspeed stays at 0 until the speed passes the negated offset, then grows exponentially. With
  // ex = 2, off = -50 and at = 50, a speed of 50 gives 0 and 100 gives 1. An overflow counts as
  // the maximum.
  auto over = [&](float ex, float off, float at, float mn, float mx) {
    const float v = std::fabs(std::pow(ex, std::max(0.0f, zb + off) / at) - 1);
    return engine::math::clamp(finiteOr(v, mx), mn, mx);
  };
  const float kp =
      over(r.overspeedPitchFactorExponent, r.overspeedPitchFactorOffsetSpeed,
           r.overspeedPitchFactorAtSpeed, r.overspeedPitchFactorMin, r.overspeedPitchFactorMax);
  const float kr =
      over(r.overspeedRollFactorExponent, r.overspeedRollFactorOffsetSpeed,
           r.overspeedRollFactorAtSpeed, r.overspeedRollFactorMin, r.overspeedRollFactorMax);
  const float ky =
      over(r.overspeedYawFactorExponent, r.overspeedYawFactorOffsetSpeed,
           r.overspeedYawFactorAtSpeed, r.overspeedYawFactorMin, r.overspeedYawFactorMax);
  const float vp = vibration(r.overspeedPitchFactorVibratorId);
  const float vr = vibration(r.overspeedRollFactorVibratorId);
  const float vy = vibration(r.overspeedYawFactorVibratorId);

  // 6. Climb reduction.
  const float s =
      std::pow(r.climbReductionWithSpeed, std::fabs(tmp_xz) / r.climbReductionWithSpeedAtSpeed);
  const float bias = r.throttleBiasOffset + t;
  // Moving the way the throttle pushes makes the exponent positive, moving against it negative.
  // With a base of 0.5 at the reference speed, that halves the lift in the first case and doubles
  // it in the second.
  const float ev = (tmp_y > 0 && bias > 0) || (tmp_y < 0 && bias < 0)
                       ? std::fabs(tmp_y) / r.climbReductionWithVerticalSpeedAtSpeed
                       : -std::fabs(tmp_y) / r.climbReductionWithVerticalSpeedAtSpeed;
  const float cr =
      finiteOr(std::min(0.005f, s * std::pow(r.climbReductionWithVerticalSpeed, ev)), 0);
  // The cap of 0.1 limits the control terms below, where sr * 20 is at most 2.
  const float sr = finiteOr(std::min(0.1f, s), 0);

  // 7. Attitude.
  const float uu = glm::dot(worldUp, up), uf = glm::dot(worldUp, fwd),
              ur = glm::dot(worldUp, right);
  const float omega = glm::dot(rb->angularVelocity(), transform().forward());

  // 8. Raw forces.
  const float common = mass * g * r.throttleBiasMultiplier * bias * cr;
  // Full forward cyclic at low speed adds 0.5 * 20 * 55.5 * 2 = 1110, whatever the mass. The last
  // term takes pitch force away as the nose rises and so works towards level.
  const float pitch =
      mass * (r.overspeedPitchFactorVibration * vp + r.overspeedPitchFactorMultiplier) *
          (kp + r.overspeedPitchFactorOffsetValue) +
      (cf - 0.5f) * 20 * 55.5f * (sr * 20) -
      uf * mass * std::min(0.1f, r.pitchReductionWithMassFactor);
  const float sigma = r.rollReductionWithSpeedSmooth;
  // The powered roll term fades with the cube of uu: at a tilt of 60 degrees uu is 0.5 and only an
  // eighth is left.
  float roll =
      mass * ur * std::min(0.1f, r.rollReductionWithMassFactor) *
          std::pow(r.rollReductionWithSpeed, std::pow(std::fabs(tmp_xz), sigma) /
                                                 std::pow(r.rollReductionWithSpeedAtSpeed, sigma)) +
      ((cs - 0.5f) * 100 * 1.9f * (sr * 20) +
       P * uu * uu * uu * mass *
           (r.overspeedRollFactorVibration * vr + r.overspeedRollFactorMultiplier)) *
          (kr + r.overspeedRollFactorOffsetValue) * engine::math::sign(r.overspeedRollFactor);
  const float tau = r.rollReductionWithRollSpeedSmooth;
  const float rho = std::pow(
      r.rollReductionWithRollSpeed + 1,
      std::pow(std::fabs(omega), tau) / std::pow(r.rollReductionWithRollSpeedAtSpeed, tau));
  // The correction acts only when force and roll rate have opposite signs. At rest rho is 1 for a
  // positive tau, so nothing is added; it grows with the roll rate.
  if (omega > 0 && roll < 0) roll += mass * (rho - 1);
  if (omega <= 0 && roll > 0) roll -= mass * (rho - 1);
  // Limiting before the filter keeps a spike from lingering in the filtered roll over later steps.
  roll = engine::math::clamp(finiteOr(roll, 0), -0.1f * mass, 0.1f * mass);
  // P scales only the overspeed part, so the rudder keeps working on an unpowered rotor.
  const float yaw = mass * (r.overspeedYawFactorVibration * vy + r.overspeedYawFactorMultiplier) *
                        P * (ky + r.overspeedYawFactorOffsetValue) +
                    r.yawForceMultiplier * (inputRudder_output - 0.5f);

  // 9. Filters; a value that is not a number restarts from 0.
  auto filt = [](float& state, float raw, float F) {
    state = raw * F + (1 - F) * state;
    if (!std::isfinite(state)) state = 0;
  };
  filt(engine_force_common_filtered, common, r.commonFilter);
  filt(engine_force_pitch_filtered, pitch, r.pitchFilter);
  filt(engine_force_roll_filtered, roll, r.rollFilter);
  filt(engine_force_yaw_filtered, yaw, r.yawFilter);
  filt(engine_force_dumper_filtered, dmp, r.dumperFilter);

  // 10. Blade forces.
  const float Cf = engine_force_common_filtered, pf = engine_force_pitch_filtered,
              ro = engine_force_roll_filtered, yw = engine_force_yaw_filtered,
              dm = engine_force_dumper_filtered;
  // FR shifts lift along the body: 0.2 gives the front 1.2 times the common force, -0.2 does so
  // for the rear. An LR of -0.2 leaves 0.8 on the left and puts 1.2 on the right.
  const float FR = r.throttleForwardRearOffset, LR = r.throttleLeftRightOffset;
  auto clampM = [&](float v, float m) {
    return engine::math::clamp(finiteOr(v, 0), -m * mass, m * mass);
  };
  // Pitch is added in front and subtracted behind, roll added on the left and subtracted on the
  // right, so both turn the aircraft while damping acts equally on all four points.
  const float front = clampM(dm + P * (a + r.basicRotorProjectedVelocityForwardOffset) *
                                      (pf + (FR > 0 ? (1 + FR) * Cf : Cf)),
                             100);
  const float rear = clampM(
      dm + P * (a + r.basicRotorProjectedVelocityRearOffset) * ((FR < 0 ? (1 - FR) * Cf : Cf) - pf),
      100);
  const float CL = LR < 0 ? (1 + LR) * Cf : Cf;
  const float CR = LR < 0 ? (1 - LR) * Cf : Cf;
  const float rightF =
      clampM(dm + P * (a + r.basicRotorProjectedVelocityRightOffset) * (CR - ro), 150);
  const float leftF =
      clampM(dm + P * (a + r.basicRotorProjectedVelocityLeftOffset) * (ro + CL), 150);

  // 11. Apply.
  const float df =
      finiteOr(std::pow(airdensity / r.basicRotorAirdensityBias, r.basicRotorAirdensityExp), 0);
  if (simulationForcesActive) {
    // The four points sit this far from the hub, so a longer arm gives the same pitch and roll
    // forces more leverage.
    const float arm = r.basicRotorBladeForcePoint * r.bladeLength;
    rb->addForceAtPosition(up * front * df, pos + fwd * arm);
    rb->addForceAtPosition(up * rear * df, pos - fwd * arm);
    rb->addForceAtPosition(up * leftF * df, pos - right * arm);
    rb->addForceAtPosition(up * rightF * df, pos + right * arm);
    rb->addForceAtPosition(right * (-df) * yw, node.transformPoint(r.basicRotorTailOffset));
  }
  // 12. Spin damping, weaker at speed.
  rb->setAngularVelocity(rb->angularVelocity() * ((100 - pv) / 105.0f));
  // 13. Overspeed shake.
  const float yawOver = ky + r.overspeedYawFactorOffsetValue;
  const float pitchOver = kp + r.overspeedPitchFactorOffsetValue;
  // The shake changes the velocity directly instead of adding a force, so it does not depend on
  // mass and also happens while simulation forces are off.
  if (std::fabs(yawOver) > 0.1f || std::fabs(pitchOver) > 0.1f) {
    const engine::Vector3 dv = transform().right() * yawOver * r.overspeedYawFactorVibration * vy +
                               transform().up() * pitchOver * r.overspeedPitchFactorVibration * vp;
    if (std::isfinite(dv.x + dv.y + dv.z)) rb->setVelocity(rb->velocity() + dv);
  }
  // 14. Rotor speed.
  r.drive_rpm = P * r.theoreticalTargetRpms *
                (r.basicRotorVariationMultiplier * tmp_y /
                     (r.overspeedYawFactorAtSpeed + r.overspeedRollFactorAtSpeed +
                      r.overspeedPitchFactorAtSpeed) +
                 1);
}

}  // namespace game
