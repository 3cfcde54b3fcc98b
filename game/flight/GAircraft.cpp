// GAircraft: lifecycle, the physics step, pause, inertia, crash state and placement.
#include "game/flight/GAircraft.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GWindBasic.h"

namespace game {

// EngineLocal keeps one value per engine, so these three statics are not shared between engines in
// one process; a read goes through get() with the engine of the object asking, as
// checkPausedStatus() does.
engine::EngineLocal<engine::Ref<GAircraft>> GAircraft::singleton;
engine::EngineLocal<bool> GAircraft::isSimulationPaused;
engine::EngineLocal<bool> GAircraft::isPhysicsPaused;

// Returns null when the object has no Rigidbody, so callers test the result. A failed lookup is
// not remembered: the next call searches again, which lets a body added later be found.
engine::Rigidbody* GAircraft::body() const {
  // The body is looked up once and then held through its liveness.
  if (body_ && bodyRef_) return body_;
  body_ = getComponent<engine::Rigidbody>();
  // body_ is mutable but bodyRef_ is not, so this const method casts to update it. The two must
  // change together, because body_ is only returned while bodyRef_ still reports a live object.
  const_cast<GAircraft*>(this)->bodyRef_.reset(body_);
  return body_;
}

void GAircraft::start() {
  assemble();
}

// Runs the pause check on frames as well as physics steps. The result is dropped here; what counts
// is the side effect of freezing or releasing the body.
void GAircraft::update() {
  checkPausedStatus();
}

// Returns true when the caller must skip its step. wasPaused records that this method froze the
// body, so freezing and releasing each happen once per pause: setting the physics pause makes the
// body kinematic and returns true, later calls return true from the first branch, and clearing it
// makes the body dynamic and falls through to the simulation pause.
bool GAircraft::checkPausedStatus() {
  const float now = engine::Time::realtimeSinceStartup();
  engine::Engine& e = gameObject().engine();
  const bool physicsPaused = isPhysicsPaused.get(e), simulationPaused = isSimulationPaused.get(e);
  engine::Rigidbody* rb = body();
  if (wasPaused) {
    if (!physicsPaused && rb) {
      rb->setIsKinematic(false);
      wasPaused = false;
    } else {
      return true;
    }
  } else if (physicsPaused && rb) {
    rb->setIsKinematic(true);
    wasPaused = true;
    // ProcessCrash() ignores any moment up to and including this one, since it compares with <=.
    ignoreCrashUntil = now;
    return true;
  }
  // A physics pause gets this far only when there is no body to freeze; with one, the branches
  // above have already returned. The result then depends on the simulation pause alone, and
  // fixedUpdate() stops by itself on the missing body.
  if (simulationPaused || physicsPaused) ignoreCrashUntil = now;
  return simulationPaused;
}

// Runs one physics step. Every early return leaves GAircraftDropPointVelocity set, so a placement
// made during a pause, or before assembly, still takes effect in the first step that runs in full.
void GAircraft::fixedUpdate() {
  if (checkPausedStatus()) {
    if (engine::AudioSource* s = inputThrottleNitroSoundSource.get()) s->setVolume(0);
    return;
  }
  // The volume is the nitro multiplier less one: at the resting multiplier of 1 the sound is
  // silent, and at 1.5 it plays at 0.5.
  if (engine::AudioSource* s = inputThrottleNitroSoundSource.get())
    s->setVolume(kThrottle_ntr_multiplier - 1);
  // Settling countdown. With the default of 100, steps 1 to 100 each take one off and force the
  // velocity history to zero, and step 101 finds 0 and marks the settling complete. Paused steps
  // do not count, because they returned above.
  if (simulationFirstFrames <= 0) {
    simulationFirstFrames_complete = true;
  } else {
    simulationFirstFrames -= 1;
    GAircraftDropPointVelocity = true;
  }
  engine::Rigidbody* rb = body();
  if (!rb || !assembled_) return;
  // Both velocities are zeroed together, so their difference is zero as well; clearing only one
  // would show the placement as a sudden jump in speed.
  if (GAircraftDropPointVelocity) {
    bodyVelocity = engine::Vector3{0};
    bodyVelocity_lastValue = engine::Vector3{0};
  } else {
    bodyVelocity = rb->velocity();
  }
  // No forces act while settling. After a crash the type decides: an aircraft of type helicopter
  // loses its forces, while one of type airplane keeps them and can still glide or slide.
  simulationForcesActive =
      simulationFirstFrames_complete && (!isCrashed || crashType != TCrashType::helicopter);
  // Opens the step for windAt() and shake(). Clearing the read flags makes the first call of each
  // take a new value, which the rest of the step then shares.
  stepAir_.inStep = true;
  stepAir_.windRead = stepAir_.shakeRead = false;
  ProcessKinetics();
  ProcessInput();
  ProcessDrives();
  ProcessLiftnDrag();
  ProcessPivots();
  ProcessTrails();
  // Has to come before the two assignments at the end of the step: it reads the placement flag and
  // compares bodyVelocity with the previous step's value. Run after them, it would always see a
  // velocity change of zero.
  ProcessCrash();
  // Closes the step, so that calls from outside it read the air afresh instead of getting this
  // step's kept values.
  stepAir_.inStep = false;
  GAircraftDropPointVelocity = false;
  bodyVelocity_lastValue = bodyVelocity;
}

// Within a step only the first caller's position is used; a later call with another position gets
// the same wind back. Outside a step each call reads the wind at its own position.
engine::Vector3 GAircraft::windAt(const engine::Vector3& p) {
  if (!stepAir_.inStep || !stepAir_.windRead) {
    stepAir_.wind = GWindBasic::windAt(gameObject().engine(), p);
    // Outside a step this stores false, so nothing is kept for the next call.
    stepAir_.windRead = stepAir_.inStep;
  }
  return stepAir_.wind;
}

// Follows the same scheme as windAt(). It matters more here that vibrationGet() runs once, since a
// second call in the step could return a different shake to another element.
engine::Vector3 GAircraft::shake() {
  if (!stepAir_.inStep || !stepAir_.shakeRead) {
    stepAir_.shake = vibrationGet();
    stepAir_.shakeRead = stepAir_.inStep;
  }
  return stepAir_.shake;
}

// Chooses the base tensor that ProcessKinetics() scales. A zero kineticsInertiaTensor means the
// body's own tensor is taken; one non-zero component is enough for the configured value to be used
// instead.
void GAircraft::StartKinetics() {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  if (kineticsInertiaTensor == engine::Vector3{0}) {
    kineticsInertiaTensor_original = rb->inertiaTensor();
    kineticsInertiaTensor_lastValue = kineticsInertiaTensor_original;
    kineticsInertiaTensor = kineticsInertiaTensor_original;
  } else {
    // The last value is set equal to the current one on both paths, so the first ProcessKinetics()
    // sees the tensor as untouched and starts from the original.
    kineticsInertiaTensor_original = kineticsInertiaTensor;
    kineticsInertiaTensor_lastValue = kineticsInertiaTensor;
  }
}

// Scales the base tensor per axis by how the mass is spread over the bounding box. Each axis uses
// the squared extents of the other two, weighted by the squared redistribution factors and divided
// by their plain sum. With squares X=4, Y=1, Z=16 and factors (1, 1, 2), the x ratio is (1 + 4*16)
// / 17, about 3.82, y is 68 / 20 = 3.4 and z stays 1. With all factors at 1 the base comes through
// unchanged.
void GAircraft::ProcessKinetics() {
  engine::Rigidbody* rb = body();
  if (!rb) return;
  // Bounds still at their starting values give extents of -2e9. Their squares, 4e18, fit a float
  // and are equal, so the default factors still give a ratio of 1.
  const float ex = body_max_x - body_min_x, ey = body_max_y - body_min_y,
              ez = body_max_z - body_min_z;
  const float X = ex * ex, Y = ey * ey, Z = ez * ez;
  tmp_x2 = X;
  tmp_y2 = Y;
  tmp_z2 = Z;
  const engine::Vector3 m = kineticsMassRedistribution, s = kineticsInertiaTensorScale;
  // Tells whether other code has changed the tensor since this method last wrote it. If not, the
  // original is the base again, which stops the scaling from piling up: an original of 1000 with a
  // ratio of 2 gives 2000 on every step, not 2000, then 4000.
  const bool untouched = kineticsInertiaTensor == kineticsInertiaTensor_lastValue;
  const engine::Vector3 B = untouched ? kineticsInertiaTensor_original : kineticsInertiaTensor;
  engine::Vector3 T{s.x * B.x * (m.y * m.y * Y + m.z * m.z * Z) / (Y + Z),
                    s.y * B.y * (m.z * m.z * Z + m.x * m.x * X) / (Z + X),
                    s.z * B.z * (m.y * m.y * Y + m.x * m.x * X) / (Y + X)};
  kineticsInertiaTensor_tmp = T;
  // A value set from outside is left in place and serves as the base on each later step; only the
  // scaled result goes to the body.
  if (untouched) {
    kineticsInertiaTensor_lastValue = T;
    kineticsInertiaTensor = T;
  }
  // Only finite, positive tensors reach the body; a degenerate one would blow up the solver.
  if (std::isfinite(T.x) && std::isfinite(T.y) && std::isfinite(T.z) && T.x > 0 && T.y > 0 &&
      T.z > 0 && T != rb->inertiaTensor())
    rb->setInertiaTensor(T);
}

// The crash rule: one step whose velocity change exceeds crashAcceleration1Threshold (9.5 units/s
// by default: running into something solid at more than about 34 km/h) crashes the aircraft. A
// normal landing sinks at a few units per second and stays well below it. The hold counters are
// kept as well, for code that wants a sustained-load rule. The first step after a placement or
// the settling period is skipped: its velocity history starts from zero, not from a real speed.
void GAircraft::ProcessCrash() {
  // Must run before the early returns, so the history stays right even while crashes are off or
  // ignored. Suppose step n is a placement and the body then moves at 60: step n+1 compares 60
  // with a stored 0 and is skipped as fresh, and step n+2 compares two real speeds and is judged.
  const bool fresh = crashHistoryFresh_;
  crashHistoryFresh_ = GAircraftDropPointVelocity;
  if (crashType == TCrashType::none) return;
  if (engine::Time::realtimeSinceStartup() <= ignoreCrashUntil) return;
  if (fresh || GAircraftDropPointVelocity) return;
  const float dt = engine::Time::fixedDeltaTime();
  // Despite the word acceleration in the thresholds, this is the plain velocity change over one
  // step, not divided by the step length. Slowing from 12 to 2 gives 10 and crashes at the default
  // 9.5; slowing from 12 to 3 gives 9 and does not.
  const float a = glm::length(bodyVelocity - bodyVelocity_lastValue);
  // A crash is judged and logged once. Nothing in this method clears isCrashed, so it stays set
  // until other code resets it.
  if (isCrashed) {
    crashAcceleration1HoldTime_count = crashAcceleration2HoldTime_count = 0;
    return;
  }
  crashAcceleration1HoldTime_count += dt;
  crashAcceleration2HoldTime_count += dt;
  // Each counter holds the unbroken time spent above its threshold, since one step at or below it
  // starts the count again. The negated comparison also resets the counter when the change is not
  // a number.
  if (!(a > crashAcceleration1Threshold)) crashAcceleration1HoldTime_count = 0;
  if (!(a > crashAcceleration2Threshold)) crashAcceleration2HoldTime_count = 0;
  if (a > crashAcceleration1Threshold) {
    isCrashed = true;
    log("GAircraft: crashed");
  }
}

// Gives one second of real time, not simulated time, during which ProcessCrash() does not judge
// the motion.
void GAircraft::ignore_check_simulation_broken() {
  ignoreCrashUntil = engine::Time::realtimeSinceStartup() + 1;
}

// The other overloads all end up here. Position and attitude are always set, speed and throttle
// only on request, and the result is always true.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        bool applySpeed, float newSpeed, bool applyThrottle, float startThrottle) {
  engine::Transform& t = transform();
  t.setPosition(position);
  // Makes the next full step treat the aircraft as still, so the jump to the new place is not
  // taken for motion.
  GAircraftDropPointVelocity = true;
  t.setEulerAngles(eulerAngles);
  engine::Rigidbody* rb = body();
  if (applySpeed && rb) {
    // A kinematic body is released before it is given its speed. Without applySpeed its kinematic
    // state, velocity and spin stay as they were.
    if (rb->isKinematic()) rb->setIsKinematic(false);
    // Relies on the new attitude being set above: forward() is read after the turn, so the speed
    // points along the new nose. A negative speed sends the aircraft backwards.
    rb->setVelocity(t.forward() * newSpeed);
    // Without this, the spin from before the placement would carry on and turn the aircraft away
    // from its new heading.
    rb->setAngularVelocity(engine::Vector3{0});
  }
  if (applyThrottle) {
    // Both internal throttle stages get the same value, and SetDrives() is called at once instead
    // of in a later step. The value is not limited to 0..1 here, so callers must pass a sensible
    // one.
    inputThrottle_internal2 = inputThrottle_internal = startThrottle;
    SetDrives(startThrottle);
  }
  return true;
}

// Takes only the world position and Euler angles of the reference; its own speed plays no part.
bool GAircraft::placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed,
                        bool applyThrottle, float startThrottle) {
  return placeAt(reference.transform().position(), reference.transform().eulerAngles(), applySpeed,
                 newSpeed, applyThrottle, startThrottle);
}
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        bool applySpeed, float newSpeed) {
  return placeAt(position, eulerAngles, applySpeed, newSpeed, false, 0.0f);
}
bool GAircraft::placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed) {
  return placeAt(reference, applySpeed, newSpeed, false, 0.0f);
}
// Asking for throttle without a value sets it to 0, which is different from leaving it alone.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        bool applySpeed, float newSpeed, bool applyThrottle) {
  return placeAt(position, eulerAngles, applySpeed, newSpeed, applyThrottle, 0.0f);
}
bool GAircraft::placeAt(const engine::GameObject& reference, bool applySpeed, float newSpeed,
                        bool applyThrottle) {
  return placeAt(reference, applySpeed, newSpeed, applyThrottle, 0.0f);
}
// Asking for speed without a value stops the aircraft: true sets velocity and spin to zero, false
// keeps them.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        bool applySpeed, bool applyThrottle, float startThrottle) {
  return placeAt(position, eulerAngles, applySpeed, 0.0f, applyThrottle, startThrottle);
}
bool GAircraft::placeAt(const engine::GameObject& reference, bool applySpeed, bool applyThrottle,
                        float startThrottle) {
  return placeAt(reference, applySpeed, 0.0f, applyThrottle, startThrottle);
}
// Works out the two switches from the values themselves. A speed within 0.01 of zero leaves the
// velocity alone, and a throttle outside 0..1 leaves the throttle alone: (50, -1) sets only the
// speed, (0, 0.5) only the throttle. To stop an aircraft, use an overload with applySpeed, because
// a speed of 0 here means no change.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        float newSpeed, float startThrottle) {
  const bool throttle = startThrottle >= 0 && startThrottle <= 1;
  return placeAt(position, eulerAngles, std::fabs(newSpeed) > 0.01f, newSpeed, throttle,
                 throttle ? startThrottle : 0.0f);
}
bool GAircraft::placeAt(const engine::GameObject& reference, float newSpeed, float startThrottle) {
  return placeAt(reference.transform().position(), reference.transform().eulerAngles(), newSpeed,
                 startThrottle);
}
// Uses the same 0.01 rule for the speed and never touches the throttle.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles,
                        float newSpeed) {
  return placeAt(position, eulerAngles, std::fabs(newSpeed) > 0.01f, newSpeed, false, 0.0f);
}
bool GAircraft::placeAt(const engine::GameObject& reference, float newSpeed) {
  return placeAt(reference.transform().position(), reference.transform().eulerAngles(), newSpeed);
}
// Moves and turns the aircraft only. The body keeps its velocity, in its old world direction, even
// though the next step counts it as zero.
bool GAircraft::placeAt(const engine::Vector3& position, const engine::Vector3& eulerAngles) {
  return placeAt(position, eulerAngles, false, 0.0f, false, 0.0f);
}
bool GAircraft::placeAt(const engine::GameObject& reference) {
  return placeAt(reference.transform().position(), reference.transform().eulerAngles());
}

// Pairs each listed member with a text name. The names are separate strings, so renaming a member
// does not rename its entry. Most per-step results, such as the wind, the stall figures and the
// crash counters, are left out.
void GAircraft::describe(engine::Fields& f) {
  f("wPressed", wPressed)("sPressed", sPressed)("aPressed", aPressed)("dPressed", dPressed)(
      "startPressed", startPressed);
  f("globalDebugNodes", globalDebugNodes)("globalDebugMore", globalDebugMore)(
      "globalRenderPhysicSurfaces", globalRenderPhysicSurfaces)("globalSimulationScale",
                                                                globalSimulationScale);
  f("calcXScale_xp", calcXScale_xp)("calcXScale_xn", calcXScale_xn)("calcYScale_yp", calcYScale_yp)(
      "calcYScale_yn", calcYScale_yn)("calcZScale_zp", calcZScale_zp)("calcZScale_zn",
                                                                      calcZScale_zn);
  f("inputThrottleNitroSoundObjectName", inputThrottleNitroSoundObjectName);
  f("height", height)("globalDragMultiplier", globalDragMultiplier)("globalLiftMultiplier",
                                                                    globalLiftMultiplier);
  f("globalDefaultBehaviour", globalDefaultBehaviour)("globalAnalysisLaminarEnabled",
                                                      globalAnalysisLaminarEnabled);
  f("globalAnalysisLaminarStallMultiplier", globalAnalysisLaminarStallMultiplier)(
      "globalAnalysisLaminarStallExponent", globalAnalysisLaminarStallExponent);
  f("globalShapeDefaultSurface", globalShapeDefaultSurface)("globalShapeDefaultSurfaceParameter",
                                                            globalShapeDefaultSurfaceParameter);
  f("globalDefaultLaminarLimitAngle", globalDefaultLaminarLimitAngle)(
      "globalDefaultTurbulentLimitAngle", globalDefaultTurbulentLimitAngle)(
      "globalDefaultStallLimitAngle", globalDefaultStallLimitAngle);
  f("globalRenderForceVectors", globalRenderForceVectors)("globalApplyForceVectors",
                                                          globalApplyForceVectors);
  f("kineticsSurfaceMethod", kineticsSurfaceMethod)("kineticsSurfaceDeltaFilter",
                                                    kineticsSurfaceDeltaFilter);
  f("kineticsPropwashLimit", kineticsPropwashLimit)("kineticsPropwashMultiplier",
                                                    kineticsPropwashMultiplier);
  f("kineticsFiltersEnabled", kineticsFiltersEnabled)("kineticsDragFilter", kineticsDragFilter)(
      "kineticsLiftFilter", kineticsLiftFilter);
  f("kineticsDragForceByMassUnitLimit", kineticsDragForceByMassUnitLimit)(
      "kineticsLiftForceByMassUnitLimit", kineticsLiftForceByMassUnitLimit);
  f("kineticsGroundEffect", kineticsGroundEffect)("kineticsGroundEffectLayermask",
                                                  kineticsGroundEffectLayermask);
  f("kineticsGroundEffectProbeMinDistance", kineticsGroundEffectProbeMinDistance)(
      "kineticsGroundEffectProbeMaxDistance", kineticsGroundEffectProbeMaxDistance)(
      "kineticsGroundEffectMaxValue", kineticsGroundEffectMaxValue)(
      "kineticsGroundEffectCoeficient", kineticsGroundEffectCoeficient)(
      "kineticsGroundEffectCoeficientDistance", kineticsGroundEffectCoeficientDistance);
  f("overspeed_tmp_z_filter", overspeed_tmp_z_filter);
  f("inputTrimStep", inputTrimStep)("inputTrimMax", inputTrimMax)("inputTrimMin", inputTrimMin)(
      "inputTrimKey", inputTrimKey);
  f("inputSensivity", inputSensivity)("inputSensivityStep", inputSensivityStep)(
      "inputSensivityMin", inputSensivityMin)("inputSensivityMax", inputSensivityMax)(
      "inputSensivityKeyForIncrement", inputSensivityKeyForIncrement)(
      "inputSensivityKeyForDecrement", inputSensivityKeyForDecrement)(
      "inputSensivityCoefficientSpeed", inputSensivityCoefficientSpeed)(
      "inputSensivityCoefficientSpeedLimit", inputSensivityCoefficientSpeedLimit);
  // Builds the names for one control axis from its stem: "Elevator" gives
  // "inputElevator_internal", "inputElevatorSource" and so on. Many parameters share a type, so
  // two swapped arguments still compile and would silently store one value under the other's name.
  auto axis = [&](const std::string& n, float& I, float& O, TAxisSource& src, float& E,
                  std::string& ax, GKey& inc, GKey& dec, float& k, float& G, float& T, float& sc) {
    f("input" + n + "_internal", I)("input" + n + "_output", O)("input" + n + "Source", src)(
        "input" + n + "SourceExpK", E)("input" + n + "SourceAxis", ax)(
        "input" + n + "KeyForIncrement", inc)("input" + n + "KeyForDecrement", dec)(
        "input" + n + "KeySmoothFilter", k)("input" + n + "GlobalSmoothFilter", G)(
        "input" + n + "Trim", T)("input" + n + "SensivityCoefficientSpeed", sc);
  };
  axis("Elevator", inputElevator_internal, inputElevator_output, inputElevatorSource,
       inputElevatorSourceExpK, inputElevatorSourceAxis, inputElevatorKeyForIncrement,
       inputElevatorKeyForDecrement, inputElevatorKeySmoothFilter, inputElevatorGlobalSmoothFilter,
       inputElevatorTrim, inputElevatorSensivityCoefficientSpeed);
  axis("Ailerons", inputAilerons_internal, inputAilerons_output, inputAileronsSource,
       inputAileronsSourceExpK, inputAileronsSourceAxis, inputAileronsKeyForIncrement,
       inputAileronsKeyForDecrement, inputAileronsKeySmoothFilter, inputAileronsGlobalSmoothFilter,
       inputAileronsTrim, inputAileronsSensivityCoefficientSpeed);
  axis("Rudder", inputRudder_internal, inputRudder_output, inputRudderSource, inputRudderSourceExpK,
       inputRudderSourceAxis, inputRudderKeyForIncrement, inputRudderKeyForDecrement,
       inputRudderKeySmoothFilter, inputRudderGlobalSmoothFilter, inputRudderTrim,
       inputRudderSensivityCoefficientSpeed);
  // The throttle is written out by hand because it does not fit the axis helper: it has two
  // internal stages and no trim or per-axis sensitivity.
  f("inputThrottle_internal2", inputThrottle_internal2)("inputThrottle_internal",
                                                        inputThrottle_internal)(
      "inputThrottle_output", inputThrottle_output)("inputThrottleSource", inputThrottleSource)(
      "inputThrottleSourceAxis", inputThrottleSourceAxis);
  f("inputThrottleAfterburnerMultiplier", inputThrottleAfterburnerMultiplier)(
      "inputThrottleAfterburnerSource", inputThrottleAfterburnerSource)(
      "inputThrottleAfterburnerSourceAxis", inputThrottleAfterburnerSourceAxis);
  f("inputThrottleReverseMultiplier", inputThrottleReverseMultiplier)(
      "inputThrottleReverseSource", inputThrottleReverseSource)("inputThrottleReverseSourceAxis",
                                                                inputThrottleReverseSourceAxis);
  f("inputThrottleNitroMultiplier", inputThrottleNitroMultiplier)(
      "inputThrottleNitroSource", inputThrottleNitroSource)("inputThrottleNitroSourceAxis",
                                                            inputThrottleNitroSourceAxis)(
      "inputThrottleNitroTime", inputThrottleNitroTime)("inputThrottleNitroFilter",
                                                        inputThrottleNitroFilter)(
      "inputThrottleNitroInitialCount", inputThrottleNitroInitialCount)("inputThrottleNitroCount",
                                                                        inputThrottleNitroCount);
  f("inputThrottleSourceExpK", inputThrottleSourceExpK)("inputThrottleIncrementDecrementStep",
                                                        inputThrottleIncrementDecrementStep);
  f("inputThrottleKeyForIncrement", inputThrottleKeyForIncrement)("inputThrottleKeyForDecrement",
                                                                  inputThrottleKeyForDecrement);
  f("inputThrottleKeyFor0p", inputThrottleKeyFor0p)(
      "inputThrottleKeyFor10p", inputThrottleKeyFor10p)("inputThrottleKeyFor20p",
                                                        inputThrottleKeyFor20p)(
      "inputThrottleKeyFor30p", inputThrottleKeyFor30p)("inputThrottleKeyFor40p",
                                                        inputThrottleKeyFor40p)(
      "inputThrottleKeyFor50p", inputThrottleKeyFor50p)("inputThrottleKeyFor60p",
                                                        inputThrottleKeyFor60p)(
      "inputThrottleKeyFor70p", inputThrottleKeyFor70p)("inputThrottleKeyFor80p",
                                                        inputThrottleKeyFor80p)(
      "inputThrottleKeyFor90p", inputThrottleKeyFor90p)("inputThrottleKeyFor100p",
                                                        inputThrottleKeyFor100p);
  f("inputThrottleKeyForAfterburner", inputThrottleKeyForAfterburner)(
      "inputThrottleKeyForReverse", inputThrottleKeyForReverse)("inputThrottleKeyForNitro",
                                                                inputThrottleKeyForNitro);
  f("inputThrottleKeySmoothFilter", inputThrottleKeySmoothFilter)("inputThrottleGlobalSmoothFilter",
                                                                  inputThrottleGlobalSmoothFilter);
  // Does the same for the switch-like inputs. en may be null for an input without an on/off flag,
  // and keyName supplies the ending of the key's name, which differs between them.
  auto sw = [&](const std::string& n, float& I, bool* en, float& O, TAxisSource& src,
                std::string& ax, float& E, GKey& key, const char* keyName, float& k, float& G) {
    f("input" + n + "_internal", I);
    if (en) f("input" + n + "_internal_enabled", *en);
    f("input" + n + "_output", O)("input" + n + "Source", src)("input" + n + "SourceAxis", ax)(
        "input" + n + "SourceExpK", E)("input" + n + keyName, key)(
        "input" + n + "KeySmoothFilter", k)("input" + n + "GlobalSmoothFilter", G);
  };
  sw("Gears", inputGears_internal, &inputGears_internal_enabled, inputGears_output,
     inputGearsSource, inputGearsSourceAxis, inputGearsSourceExpK, inputGearsKeyForToggle,
     "KeyForToggle", inputGearsKeySmoothFilter, inputGearsGlobalSmoothFilter);
  sw("Flaps", inputFlaps_internal, &inputFlaps_internal_enabled, inputFlaps_output,
     inputFlapsSource, inputFlapsSourceAxis, inputFlapsSourceExpK, inputFlapsKeyForToggle,
     "KeyForToggle", inputFlapsKeySmoothFilter, inputFlapsGlobalSmoothFilter);
  // Brakes pass null because they have no enabled flag, and their key is named for increment
  // instead of toggle: "inputBrakesKeyForIncrement".
  sw("Brakes", inputBrakes_internal, nullptr, inputBrakes_output, inputBrakesSource,
     inputBrakesSourceAxis, inputBrakesSourceExpK, inputBrakesKeyForIncrement, "KeyForIncrement",
     inputBrakesKeySmoothFilter, inputBrakesGlobalSmoothFilter);
  sw("Trails", inputTrails_internal, &inputTrails_internal_enabled, inputTrails_output,
     inputTrailsSource, inputTrailsSourceAxis, inputTrailsSourceExpK, inputTrailsKeyForToggle,
     "KeyForToggle", inputTrailsKeySmoothFilter, inputTrailsGlobalSmoothFilter);
  f("vibrationDirection", vibrationDirection)("vibrationDuration", vibrationDuration)(
      "vibrationFrequency", vibrationFrequency)("vibratorCount", vibratorCount)(
      "vibratorDefault_subvibratorCount", vibratorDefault_subvibratorCount)(
      "vibrator0_subvibratorCount", vibrator0_subvibratorCount)("vibrator1_subvibratorCount",
                                                                vibrator1_subvibratorCount)(
      "vibrator2_subvibratorCount", vibrator2_subvibratorCount)("vibrator3_subvibratorCount",
                                                                vibrator3_subvibratorCount);
  // Of the tensor fields only the current value and its two modifiers are listed; StartKinetics()
  // sets the original and the last value from them.
  f("kineticsInertiaTensor", kineticsInertiaTensor)(
      "kineticsInertiaTensorScale", kineticsInertiaTensorScale)("kineticsMassRedistribution",
                                                                kineticsMassRedistribution);
  f("simulationFirstFrames", simulationFirstFrames)("isCrashed", isCrashed)("crashType", crashType)(
      "crashAccelerationFlippedThreshold", crashAccelerationFlippedThreshold)(
      "crashAcceleration1Threshold", crashAcceleration1Threshold)("crashAcceleration1HoldTime",
                                                                  crashAcceleration1HoldTime)(
      "crashAcceleration2Threshold", crashAcceleration2Threshold)("crashAcceleration2HoldTime",
                                                                  crashAcceleration2HoldTime);
  f("speed_filter", speed_filter)("gaugesAltimeterGenerate", gaugesAltimeterGenerate)(
      "gaugesVarioGenerate", gaugesVarioGenerate)("gaugesRpmGenerate", gaugesRpmGenerate)(
      "gaugesAirspeedGenerate", gaugesAirspeedGenerate)(
      "gaugesHeadingGenerate", gaugesHeadingGenerate)("gaugesGsGenerate", gaugesGsGenerate);
}

SKYWAY_REGISTER(GAircraft);

}  // namespace game
