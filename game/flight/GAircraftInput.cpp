// The control input channels of GAircraft: keys, flags and named axes turned into smoothed
// control values once per physics step.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "game/flight/FlightInput.h"
#include "game/flight/GAircraft.h"

namespace game {

namespace {

using Src = gaircraft::TAxisSource;

// Moves value the fraction f of the way to target per call: from 0.5 towards 1 with f = 0.1 it
// gives 0.55. An f of 1 jumps straight there and 0 holds. No time step enters, so the response in
// seconds depends on how often physics steps run.
float blend(float value, float target, float f) {
  return value * (1 - f) + f * target;
}
float clamp01(float v) {
  return engine::math::clamp01(v);
}

// Decides for which sources the key ramps of axisChannel and switchChannel advance; for the rest
// the ramp value is left alone.
bool keyBearing(Src s) {
  return s == Src::keys || s == Src::keys_exp || s == Src::mix || s == Src::mix_exp ||
         s == Src::inv_mix || s == Src::inv_mix_exp;
}

}  // namespace

// Bends the response around the centre: the input is spread to -1..1, its magnitude is raised to
// pow and the side is put back. With pow = 2, 0.75 becomes 0.5, then 0.25, and returns 0.625. For
// a positive pow, 0, 0.5 and 1 map to themselves.
float GAircraft::ProcessInputAxisPow(float input, float pow) const {
  const float v = (input - 0.5f) * 2;
  // std::pow gives NaN for a negative base with a fractional exponent, hence the magnitude here
  // and the mirrored result.
  if (v < 0) return 0.5f - std::pow(std::fabs(v), pow) * 0.5f;
  return 0.5f + std::pow(v, pow) * 0.5f;
}

// Scales the deflection from 0.5 by a factor that depends on speed, so 0.5 stays put. With a total
// factor of 0.5, full deflection 1 becomes 0.75. The result can leave 0..1; axisChannel clamps it
// after its filter.
float GAircraft::ProcessInputSensivity(float input, TSensivityChannel channel) const {
  float b = inputSensivityCoefficientSpeed;
  switch (channel) {
    case TSensivityChannel::elevator:
      b *= inputElevatorSensivityCoefficientSpeed;
      break;
    case TSensivityChannel::ailerons:
      b *= inputAileronsSensivityCoefficientSpeed;
      break;
    case TSensivityChannel::rudder:
      b *= inputRudderSensivityCoefficientSpeed;
      break;
    default:
      break;
  }
  // A base above 1 makes the controls weaker with the square of speed: 1.0001 at speed 100 gives
  // about 0.37, while a base of 1 gives 1 at every speed. The speed is the filtered one that
  // ProcessPivots maintains.
  float r = std::pow(b, -(speed * speed));
  // The floor acts before inputSensivity is multiplied in, so it bounds the loss due to speed and
  // not the final factor.
  r = std::max(r, inputSensivityCoefficientSpeedLimit);
  return (input - 0.5f) * inputSensivity * r + 0.5f;
}

// The afterburner, nitro and reverse terms, and the switch channels, share this source table.
float GAircraft::axisValue(TAxisSource source, float a, float k, float keyValue,
                           float current) const {
  switch (source) {
    case Src::keys:
    case Src::keys_exp:
      return keyValue;
    case Src::axis:
      return 0.5f + 0.5f * a;
    case Src::inv_axis:
      return 0.5f - 0.5f * a;
    case Src::axis_exp:
      return ProcessInputAxisPow(0.5f + 0.5f * a, k);
    case Src::inv_axis_exp:
      return ProcessInputAxisPow(0.5f - 0.5f * a, k);
    // With this source the value belongs to whoever wrote it; it is passed through for the caller
    // to clamp.
    case Src::user:
      return current;
    // The key term rests at 0, so a centred axis adds nothing and no 0.5 has to be removed. Key
    // held and a = 1 gives 1.5, which term clamps.
    case Src::mix:
      return keyValue + 0.5f * a;
    case Src::mix_exp:
      // The curve returns 0.5 for a centred axis; subtracting it leaves the key value alone at
      // rest.
      return keyValue + ProcessInputAxisPow(0.5f + 0.5f * a, k) - 0.5f;
    case Src::inv_mix:
      return keyValue - 0.5f * a;
    case Src::inv_mix_exp:
      return keyValue + ProcessInputAxisPow(0.5f - 0.5f * a, k) - 0.5f;
    default:
      return 0;
  }
}

// Flattened: see ProcessDrives.
[[gnu::flatten]] void GAircraft::ProcessInput() {
  // The throttle drops to zero at once, without the filters, and the early return freezes the
  // remaining channels at their last values.
  if (isCrashed) {
    kThrottle_aft = kThrottle_rev = 0;
    inputThrottle_internal = inputThrottle_output = 0;
    log("crashed");
    return;
  }
  const bool trim = FlightInput::keyHeld(inputTrimKey);

  // 2. Trims: a step that would leave the range is refused, not clipped.
  auto trimStep = [&](float& t, float delta) {
    // With a limit of 0.3 and a step of 0.1, a trim of 0.25 stays at 0.25, so a trim can stop
    // short of its limit.
    const float next = t + delta;
    if (next <= inputTrimMax && next >= inputTrimMin) t = next;
  };
  if (trim) {
    // The trim signs match step 9: the key that raises a surface also raises its trim. The trim
    // key does not suppress the deflection, so both happen in the same step.
    if (sPressed) trimStep(inputElevatorTrim, inputTrimStep);
    if (wPressed) trimStep(inputElevatorTrim, -inputTrimStep);
    if (dPressed) trimStep(inputAileronsTrim, inputTrimStep);
    if (aPressed) trimStep(inputAileronsTrim, -inputTrimStep);
    if (FlightInput::keyDown(inputRudderKeyForIncrement)) trimStep(inputRudderTrim, inputTrimStep);
    if (FlightInput::keyDown(inputRudderKeyForDecrement)) trimStep(inputRudderTrim, -inputTrimStep);
  }

  // 3. Sensitivity.
  if (FlightInput::keyDown(inputSensivityKeyForDecrement) &&
      inputSensivity - inputSensivityStep >= inputSensivityMin)
    inputSensivity -= inputSensivityStep;
  // Both tests run in order, so the two keys in one step cancel out unless one of the changes is
  // refused at its limit.
  if (FlightInput::keyDown(inputSensivityKeyForIncrement) &&
      inputSensivity + inputSensivityStep <= inputSensivityMax)
    inputSensivity += inputSensivityStep;

  // 4. Afterburner, nitro, reverse.
  auto term = [&](TAxisSource src, GKey key, const std::string& axisName, float current) {
    // The key counts as full on or off here; the gradual build-up comes from the output filter in
    // step 7.
    const float keyValue = FlightInput::keyHeld(key) ? 1.0f : 0.0f;
    const bool usesAxis =
        src != Src::keys && src != Src::keys_exp && src != Src::user && src != Src::none;
    const float a = usesAxis ? FlightInput::axis(axisName) : 0.0f;
    // The clamp is needed because the mixed sources can leave 0..1.
    return clamp01(axisValue(src, a, inputThrottleSourceExpK, keyValue, current));
  };
  kThrottle_aft = term(inputThrottleAfterburnerSource, inputThrottleKeyForAfterburner,
                       inputThrottleAfterburnerSourceAxis, kThrottle_aft);
  kThrottle_ntr = term(inputThrottleNitroSource, inputThrottleKeyForNitro,
                       inputThrottleNitroSourceAxis, kThrottle_ntr);
  kThrottle_rev = term(inputThrottleReverseSource, inputThrottleKeyForReverse,
                       inputThrottleReverseSourceAxis, kThrottle_rev);

  // 5. Throttle lever.
  const Src ts = inputThrottleSource;
  // J is the lever position and persists between steps. Keys move it here; step 6 then lets
  // inputThrottle_internal follow it through a filter, so a jump of the lever does not become a
  // jump of the command.
  float& J = inputThrottle_internal2;
  if (ts == Src::keys || ts == Src::keys_exp || ts == Src::mix || ts == Src::inv_mix) {
    if (FlightInput::keyHeld(inputThrottleKeyForDecrement))
      J = std::max(0.0f, J - inputThrottleIncrementDecrementStep);
    // The order matters: the index divided by ten is the lever position.
    const GKey percent[] = {inputThrottleKeyFor0p,  inputThrottleKeyFor10p, inputThrottleKeyFor20p,
                            inputThrottleKeyFor30p, inputThrottleKeyFor40p, inputThrottleKeyFor50p,
                            inputThrottleKeyFor60p, inputThrottleKeyFor70p, inputThrottleKeyFor80p,
                            inputThrottleKeyFor90p, inputThrottleKeyFor100p};
    // There is no break, so the highest held key wins: with the 30 and 70 percent keys both down,
    // J ends at 0.7. startPressed comes after and overrides them with 1.
    for (int i = 0; i <= 10; ++i)
      if (FlightInput::keyHeld(percent[i])) J = static_cast<float>(i) / 10.0f;
    if (startPressed) J = 1;
  } else if (ts == Src::user) {
    J = clamp01(J);
  }

  // 6. Throttle command; the throttle mixes take the axis unhalved.
  if (ts == Src::user) {
    // An outside command is only brought into range; neither the lever nor the filter touches it.
    inputThrottle_internal = clamp01(inputThrottle_internal);
  } else {
    const bool usesAxis =
        ts != Src::keys && ts != Src::keys_exp && ts != Src::none && static_cast<int>(ts) <= 11;
    const float a = usesAxis ? FlightInput::axis(inputThrottleSourceAxis) : 0.0f;
    const float k = inputThrottleSourceExpK;
    float target = 0;
    switch (ts) {
      case Src::keys:
      case Src::keys_exp:
        target = J;
        break;
      case Src::axis:
        target = 0.5f + 0.5f * a;
        break;
      case Src::inv_axis:
        target = 0.5f - 0.5f * a;
        break;
      case Src::axis_exp:
        target = ProcessInputAxisPow(0.5f + 0.5f * a, k);
        break;
      case Src::inv_axis_exp:
        target = ProcessInputAxisPow(0.5f - 0.5f * a, k);
        break;
      case Src::mix:
        // The axis can cover the whole range by itself: a lever at 0.3 with a = 0.5 asks for 0.8,
        // and a lever at 1 with a = -1 asks for 0.
        target = J + a;
        break;
      case Src::mix_exp:
        // The argument may exceed 1 here, and the curve then grows beyond 1 as well; the clamp
        // after the filter bounds the stored command.
        target = J + ProcessInputAxisPow(0.5f + a, k) - 0.5f;
        break;
      case Src::inv_mix:
        target = J - a;
        break;
      case Src::inv_mix_exp:
        target = J + ProcessInputAxisPow(0.5f - a, k) - 0.5f;
        break;
      default:
        target = 0;
        break;
    }
    // A target outside 0..1 speeds up the approach: from 0.9 towards 1.5 with a filter of 0.5
    // gives 1.2, stored as 1. Since the clamped value is what the next step starts from, no excess
    // accumulates.
    inputThrottle_internal =
        clamp01(blend(inputThrottle_internal, target, inputThrottleGlobalSmoothFilter));
  }

  // 7. Throttle output: reverse wins over afterburner, both replace the command.
  if (inputThrottleSource != Src::user && inputThrottleAfterburnerSource != Src::user) {
    // One filter serves all three targets, so engaging and releasing reverse or afterburner glide
    // alike. The output is not clamped: a multiplier above 1 can carry it past 1. If either source
    // tested above is user, the output stays as it was.
    const float K = inputThrottleKeySmoothFilter;
    if (kThrottle_rev > 0)
      inputThrottle_output =
          blend(inputThrottle_output, kThrottle_rev * inputThrottleReverseMultiplier, K);
    else if (kThrottle_aft > 0)
      inputThrottle_output =
          blend(inputThrottle_output, kThrottle_aft * inputThrottleAfterburnerMultiplier, K);
    else
      inputThrottle_output = blend(inputThrottle_output, inputThrottle_internal, K);
  }

  // 8. Nitro: a new shot starts only once the previous one has decayed.
  {
    // The branches form a cycle: while time is left the multiplier climbs to its target, then it
    // decays towards 1, and only at rest can the trigger spend another shot. A trigger held
    // throughout therefore fires again after each decay while the count lasts.
    const float f = inputThrottleNitroFilter;
    float& m = kThrottle_ntr_multiplier;
    if (kThrottle_ntr_time > 0) {
      m = blend(m, inputThrottleNitroMultiplier, f);
      kThrottle_ntr_time -= engine::Time::fixedDeltaTime();
    } else if (m > 1.01f) {
      // The decay approaches 1 without reaching it in practice, so it snaps at 1.01. From 2 with f
      // = 0.5 it passes 1.5, 1.25 and so on, and snaps in the seventh step.
      m = f + m * (1 - f);
      if (m <= 1.01f) m = 1;
    } else if (kThrottle_ntr > 0.25f && inputThrottleNitroCount >= 1) {
      // This step only pays for the shot and sets the timer; the multiplier starts to climb in the
      // next one.
      inputThrottleNitroCount -= 1;
      kThrottle_ntr_time = inputThrottleNitroTime;
    }
  }

  // 9. Elevator, ailerons, rudder.
  auto axisChannel = [&](float& I, float& O, TAxisSource src, float E, const std::string& axisName,
                         float k, float G, float T, bool raise, bool lower,
                         TSensivityChannel channel, bool shapeMixKeys) {
    if (keyBearing(src)) {
      // Both keys together count as neither, and the ramp returns to the centre.
      const float t = raise && !lower ? 1.0f : (lower && !raise ? 0.0f : 0.5f);
      I = blend(I, t, k);
    } else if (src == Src::user) {
      I = clamp01(I);
    }
    // An outside value bypasses trim, sensitivity, curve and filter.
    if (src == Src::user) {
      O = clamp01(O);
      return;
    }
    const bool usesAxis = src == Src::axis || src == Src::inv_axis || src == Src::axis_exp ||
                          src == Src::inv_axis_exp || src == Src::mix || src == Src::mix_exp ||
                          src == Src::inv_mix || src == Src::inv_mix_exp;
    const float a = usesAxis ? FlightInput::axis(axisName) : 0.0f;
    auto S = [&](float x) { return ProcessInputSensivity(x, channel); };
    auto P = [&](float x) { return ProcessInputAxisPow(x, E); };
    // Only the mixed exponential sources use Ip. The elevator passes false and keeps its key ramp
    // linear there; ailerons and rudder bend it.
    const float Ip = shapeMixKeys ? P(I) : I;
    float target;
    switch (src) {
      case Src::keys:
        // The trim is added before the sensitivity, so it is scaled along with the deflection: T =
        // 0.1 at a centred ramp and a factor of 0.5 gives 0.55.
        target = S(T + I);
        break;
      case Src::keys_exp:
        target = S(T + P(I));
        break;
      case Src::axis:
        target = S(T + 0.5f + 0.5f * a);
        break;
      case Src::inv_axis:
        target = S(T + 0.5f - 0.5f * a);
        break;
      case Src::axis_exp:
        target = S(T + P(0.5f + 0.5f * a));
        break;
      case Src::inv_axis_exp:
        target = S(T + P(0.5f - 0.5f * a));
        break;
      case Src::mix:
        // Each part is centred on 0.5, so one centre is taken off the sum. Without trim and at a
        // factor of 1, I = 1 and a = -1 give 1 + 0 - 0.5 = 0.5: keys and axis cancel.
        target = S(T + I) + S(T + 0.5f + 0.5f * a) - 0.5f;
        break;
      case Src::mix_exp:
        target = S(T + Ip) + S(T + P(0.5f + 0.5f * a)) - 0.5f;
        break;
      case Src::inv_mix:
        target = S(T + I) + S(T + 0.5f - 0.5f * a) - 0.5f;
        break;
      case Src::inv_mix_exp:
        target = S(T + Ip) + S(T + P(0.5f - 0.5f * a)) - 0.5f;
        break;
      default:
        // Without a usable source the surface settles at its centre, still shifted by trim.
        target = S(T + 0.5f);
        break;
    }
    O = clamp01(blend(O, target, G));
  };
  axisChannel(inputElevator_internal, inputElevator_output, inputElevatorSource,
              inputElevatorSourceExpK, inputElevatorSourceAxis, inputElevatorKeySmoothFilter,
              inputElevatorGlobalSmoothFilter, inputElevatorTrim, sPressed, wPressed,
              TSensivityChannel::elevator, false);
  axisChannel(inputAilerons_internal, inputAilerons_output, inputAileronsSource,
              inputAileronsSourceExpK, inputAileronsSourceAxis, inputAileronsKeySmoothFilter,
              inputAileronsGlobalSmoothFilter, inputAileronsTrim, dPressed, aPressed,
              TSensivityChannel::ailerons, true);
  axisChannel(inputRudder_internal, inputRudder_output, inputRudderSource, inputRudderSourceExpK,
              inputRudderSourceAxis, inputRudderKeySmoothFilter, inputRudderGlobalSmoothFilter,
              inputRudderTrim, FlightInput::keyHeld(inputRudderKeyForIncrement),
              FlightInput::keyHeld(inputRudderKeyForDecrement), TSensivityChannel::rudder, true);

  // 10. Gears, flaps, brakes, trails: no trim, no sensitivity.
  auto switchChannel = [&](float& I, bool* state, float& O, TAxisSource src,
                           const std::string& axisName, float E, GKey key, float k, float G,
                           float restValue) {
    if (keyBearing(src)) {
      const bool held = FlightInput::keyHeld(key);
      // A state pointer makes the key a toggle; without one the channel follows the key only while
      // it is held.
      if (state) {
        if (held) {
          // The state flips only near an end of travel, so a key held midway cannot reverse the
          // motion. Held from 0 with k = 0.5, the ramp runs 0.5, 0.75, 0.875, 0.9375, and the next
          // step turns it back; a key held on keeps cycling.
          if (I > 0.9f)
            *state = false;
          else if (I < 0.1f)
            *state = true;
        }
        I = blend(I, *state ? 1.0f : 0.0f, k);
      } else {
        I = blend(I, held ? 1.0f : 0.0f, k);
      }
    } else if (src == Src::user) {
      I = clamp01(I);
    }
    if (src == Src::user) {
      O = clamp01(O);
      return;
    }
    const bool usesAxis =
        src != Src::keys && src != Src::keys_exp && src != Src::none && static_cast<int>(src) <= 11;
    const float a = usesAxis ? FlightInput::axis(axisName) : 0.0f;
    auto P = [&](float x) { return ProcessInputAxisPow(x, E); };
    float target;
    switch (src) {
      case Src::keys:
        target = I;
        break;
      case Src::keys_exp:
        target = P(I);
        break;
      case Src::axis:
        target = 0.5f + 0.5f * a;
        break;
      case Src::inv_axis:
        target = 0.5f - 0.5f * a;
        break;
      case Src::axis_exp:
        target = P(0.5f + 0.5f * a);
        break;
      case Src::inv_axis_exp:
        target = P(0.5f - 0.5f * a);
        break;
      case Src::mix:
        // The ramp rests at 0 rather than 0.5, so the plain mixes need no centre correction; the
        // curved ones below subtract the axis centre only.
        target = I + 0.5f * a;
        break;
      case Src::mix_exp:
        target = P(I) + P(0.5f + 0.5f * a) - 0.5f;
        break;
      case Src::inv_mix:
        target = I - 0.5f * a;
        break;
      case Src::inv_mix_exp:
        target = P(I) + P(0.5f - 0.5f * a) - 0.5f;
        break;
      default:
        // This value is where the channel drifts when no source drives it.
        target = restValue;
        break;
    }
    // For keys this is a second filter after the ramp, so the output lags behind both.
    O = clamp01(blend(O, target, G));
  };
  // The gear rests at 1 without a source, unlike the other three channels, which rest at 0.
  switchChannel(inputGears_internal, &inputGears_internal_enabled, inputGears_output,
                inputGearsSource, inputGearsSourceAxis, inputGearsSourceExpK,
                inputGearsKeyForToggle, inputGearsKeySmoothFilter, inputGearsGlobalSmoothFilter, 1);
  switchChannel(inputFlaps_internal, &inputFlaps_internal_enabled, inputFlaps_output,
                inputFlapsSource, inputFlapsSourceAxis, inputFlapsSourceExpK,
                inputFlapsKeyForToggle, inputFlapsKeySmoothFilter, inputFlapsGlobalSmoothFilter, 0);
  // The null state makes the brakes momentary: they release when the key does.
  switchChannel(inputBrakes_internal, nullptr, inputBrakes_output, inputBrakesSource,
                inputBrakesSourceAxis, inputBrakesSourceExpK, inputBrakesKeyForIncrement,
                inputBrakesKeySmoothFilter, inputBrakesGlobalSmoothFilter, 0);
  switchChannel(inputTrails_internal, &inputTrails_internal_enabled, inputTrails_output,
                inputTrailsSource, inputTrailsSourceAxis, inputTrailsSourceExpK,
                inputTrailsKeyForToggle, inputTrailsKeySmoothFilter, inputTrailsGlobalSmoothFilter,
                0);
}

}  // namespace game
