/*
 * Builds a blocky humanoid out of boxes and spheres and animates it in code. awake builds or
 * adopts the hierarchy, looks up its six joints and paints the parts; update then turns speed, aim
 * and the Shoot, Hit and Die events into joint rotations each frame. The events only set state
 * that update reads and lets decay, and death replaces the walking pose altogether. Part names
 * matter: joints are found by name, and the last letter of a mesh part's name picks its colour.
 */
#include "game/city/HumanoidFigure.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

SKYWAY_REGISTER_AS(city::HumanoidFigure, "HumanoidFigure")
    .method("Shoot", &city::HumanoidFigure::Shoot)
    .method("Hit", &city::HumanoidFigure::Hit)
    .method("Die", &city::HumanoidFigure::Die)
    .method("SetAiming", &city::HumanoidFigure::SetAiming)
    .method("SetPalette", &city::HumanoidFigure::SetPalette);

namespace city {

using engine::Vector3;

namespace {

constexpr float kTwoPi = 6.2831853f;
// build recognises an existing figure by this child name, so it must match the name given to the
// body pivot.
constexpr const char* kFigure = "Figure";
// The figure is modelled 1.9 units tall, then scaled to `height`.
constexpr float kModelHeight = 1.9f;

// Which palette colour a part wears, by the last letter of its name: s shirt, t trousers,
// k skin, f footwear.
engine::Color roleColor(const FigureColors& c, char role) {
  switch (role) {
    case 's':
      return c.shirt;
    case 't':
      return c.trousers;
    case 'k':
      return c.skin;
    default:
      return c.shoes;
  }
}

// A forward swing of `degrees` about the pivot's x axis: positive moves a hanging limb's end
// toward +z.
engine::Quaternion swing(float degrees, float yaw = 0, float roll = 0) {
  // A positive turn about x would carry a hanging limb's end toward -z, hence the minus sign.
  return engine::math::euler({-degrees, yaw, roll});
}

// Moves value toward target by at most rate * dt and stops exactly on it. At a rate of 600 and a
// dt of 0.01 the step is 6.
float approach(float value, float target, float rate, float dt) {
  const float step = rate * dt;
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

FigureColors HumanoidFigure::colorsOf(FigurePalette palette) {
  switch (palette) {
    case FigurePalette::Green:
      return {{0.2f, 0.6f, 0.3f, 1}, {0.36f, 0.3f, 0.22f, 1}, {0.62f, 0.45f, 0.33f, 1},
              {0.25f, 0.16f, 0.1f, 1}};
    case FigurePalette::Orange:
      return {{0.95f, 0.55f, 0.15f, 1}, {0.2f, 0.25f, 0.45f, 1}, {0.95f, 0.8f, 0.68f, 1},
              {0.9f, 0.9f, 0.9f, 1}};
    case FigurePalette::Enemy:
      return {{0.75f, 0.1f, 0.1f, 1}, {0.08f, 0.08f, 0.08f, 1}, {0.7f, 0.55f, 0.45f, 1},
              {0.05f, 0.05f, 0.05f, 1}};
    case FigurePalette::Blue:
      // Blue shares the return after the switch, which also catches a value that has no case.
      break;
  }
  return {{0.15f, 0.35f, 0.8f, 1}, {0.18f, 0.2f, 0.28f, 1}, {0.87f, 0.69f, 0.55f, 1},
          {0.1f, 0.1f, 0.1f, 1}};
}

void HumanoidFigure::describe(engine::Fields& f) {
  Component::describe(f);
  f("palette", palette)("height", height)("speed", speed)("aiming", aiming)("runSpeed", runSpeed)(
      "strideLength", strideLength)("speedParameter", speedParameter)("aimParameter",
                                                                     aimParameter)(
      "shirtMaterial", shirtMaterial);
}

// Gives null before the figure exists or when no part has the name; update checks the joints for
// that before using them.
engine::Transform* HumanoidFigure::part(const std::string& name) const {
  if (!body_) return nullptr;
  engine::Transform* found = nullptr;
  body_->visit(true, [&](const engine::GameObject& g) {
    if (g.name() == name) found = &g.transform();
    return found == nullptr;
  });
  return found;
}

void HumanoidFigure::awake() {
  build();
}

void HumanoidFigure::build() {
  // A copy of a figure that was already built brings its parts along: use them.
  for (size_t i = 0; i < gameObject().childCount(); ++i)
    if (gameObject().child(i).name() == kFigure) body_ = &gameObject().child(i);
  if (!body_) {
    engine::Scene& scene = gameObject().scene();
    // Positions and sizes are both multiplied by k, so proportions hold at any height: at 2.28 k
    // is 1.2, and the hips sit at 1.104 instead of 0.92.
    const float k = height / kModelHeight;
    // Pivots carry no scale of their own. Only the mesh pieces are scaled, and nothing is parented
    // to those, so no part inherits another's stretch.
    auto pivot = [&](engine::Transform& parent, const char* name, Vector3 at) {
      engine::GameObject* g = scene.createObject(name);
      g->transform().setParent(&parent, false);
      g->transform().setLocalPosition(at * k);
      return &g->transform();
    };
    auto piece = [&](engine::Transform& parent, const char* name, Vector3 at, Vector3 size,
                     engine::PrimitiveType mesh = engine::PrimitiveType::Box) {
      engine::Transform* t = pivot(parent, name, at);
      t->setLocalScale(size * k);
      t->gameObject().addComponent<engine::MeshFilter>([&](engine::MeshFilter& m) { m.mesh = mesh; });
      t->gameObject().addComponent<engine::MeshRenderer>();
    };
    engine::Transform& body = *pivot(transform(), kFigure, {0, 0, 0});
    engine::Transform& hips = *pivot(body, "Hips", {0, 0.92f, 0});
    piece(hips, "Pelvis_t", {0, 0.02f, 0}, {0.4f, 0.2f, 0.24f});
    engine::Transform& torso = *pivot(hips, "Spine", {0, 0.1f, 0});
    piece(torso, "Chest_s", {0, 0.3f, 0}, {0.46f, 0.6f, 0.26f});
    piece(torso, "Head_k", {0, 0.78f, 0}, {0.26f, 0.28f, 0.26f}, engine::PrimitiveType::Sphere);
    for (float side : {-1.0f, 1.0f}) {
      engine::Transform& shoulder =
          *pivot(torso, side < 0 ? "LeftShoulder" : "RightShoulder", {side * 0.3f, 0.55f, 0});
      piece(shoulder, "Arm_s", {0, -0.3f, 0}, {0.13f, 0.6f, 0.13f});
      piece(shoulder, "Hand_k", {0, -0.64f, 0}, {0.11f, 0.11f, 0.11f}, engine::PrimitiveType::Sphere);
      engine::Transform& hip = *pivot(hips, side < 0 ? "LeftHip" : "RightHip", {side * 0.11f, -0.05f, 0});
      // The leg is 0.86 long and centred 0.43 below its pivot, so its top end sits on the hip and
      // it swings from there. The arm is offset by half its length in the same way.
      piece(hip, "Leg_t", {0, -0.43f, 0}, {0.17f, 0.86f, 0.2f});
      piece(hip, "Shoe_f", {0, -0.84f, 0.05f}, {0.17f, 0.08f, 0.28f});
    }
    body_ = &body.gameObject();
  }
  // Looked up by name even after a fresh build, so new and copied figures take the same path.
  hips_ = part("Hips");
  torso_ = part("Spine");
  leftShoulder_ = part("LeftShoulder");
  rightShoulder_ = part("RightShoulder");
  leftHip_ = part("LeftHip");
  rightHip_ = part("RightHip");
  paint();
}

void HumanoidFigure::paint() {
  const FigureColors colors = colorsOf(palette);
  // The shared shirt material is tinted only while it has no texture; a textured one keeps its own
  // colour.
  if (shirtMaterial && shirtMaterial->material.mainTexture.empty())
    shirtMaterial->material.color = colors.shirt;
  for (engine::MeshRenderer* r : body_->getComponentsInChildren<engine::MeshRenderer>(true)) {
    const std::string& name = r->gameObject().name();
    // An unnamed part falls back to the footwear colour, as does one whose last letter is not a
    // known role.
    const char role = name.empty() ? 'f' : name.back();
    r->material.color = roleColor(colors, role);
    if (role == 's') r->sharedMaterial = shirtMaterial;
  }
  // Remembers what was painted, so update repaints only when the palette field changes, whether
  // through SetPalette or directly.
  painted_ = palette;
}

void HumanoidFigure::SetPalette(int index) {
  // Out-of-range indices are clamped to the nearest end: -2 becomes 0 and 7 becomes 3.
  palette = static_cast<FigurePalette>(std::clamp(index, 0, 3));
}

float HumanoidFigure::readSpeed() {
  engine::Animator* a = getComponent<engine::Animator>();
  if (a && a->controller) {
    const int p = a->controller->findParameter(speedParameter);
    // The parameter must exist and be a Float; otherwise the speed field is used. readAim follows
    // the same pattern with a Bool and the aiming field.
    if (p >= 0 && a->controller->parameters[static_cast<size_t>(p)].type ==
                      engine::AnimatorParameterType::Float)
      return a->getFloat(speedParameter);
  }
  return speed;
}

bool HumanoidFigure::readAim() {
  engine::Animator* a = getComponent<engine::Animator>();
  if (a && a->controller) {
    const int p = a->controller->findParameter(aimParameter);
    if (p >= 0 && a->controller->parameters[static_cast<size_t>(p)].type ==
                      engine::AnimatorParameterType::Bool)
      return a->getBool(aimParameter);
  }
  return aiming;
}

void HumanoidFigure::Shoot() {
  // Sets the recoil to full instead of adding to it, so rapid shots restart the kick and do not
  // pile up. Hit treats the flinch the same way, and both are ignored after death.
  if (!dead_) recoil_ = 1;
}

void HumanoidFigure::Hit() {
  if (!dead_) flinch_ = 1;
}

void HumanoidFigure::Die() {
  // Only raises the flag; the fall itself is played by update over the following frames.
  dead_ = true;
}

void HumanoidFigure::update() {
  if (!body_ || !hips_ || !torso_ || !leftShoulder_ || !rightShoulder_ || !leftHip_ || !rightHip_)
    return;
  if (palette != painted_) paint();
  const float dt = engine::Time::deltaTime();
  if (dead_) {
    // Falls backwards about the feet and lies still, arms out.
    fall_ = std::min(1.0f, fall_ + dt / 0.6f);
    // Fast at first, slowing toward the ground: after 0.3 of the 0.6 seconds fall_ is 0.5, eased
    // is 0.75 and the body has tipped 67.5 degrees.
    const float eased = 1 - (1 - fall_) * (1 - fall_);
    body_->transform().setLocalRotation(swing(90 * eased));
    leftShoulder_->setLocalRotation(swing(0, 0, -70 * eased));
    rightShoulder_->setLocalRotation(swing(0, 0, 70 * eased));
    leftHip_->setLocalRotation(swing(0, 0, -12 * eased));
    rightHip_->setLocalRotation(swing(0, 0, 12 * eased));
    // Clears any lean or flinch left from the last living frame, since the code below no longer
    // runs.
    torso_->setLocalRotation(swing(0));
    return;
  }
  const float v = std::abs(readSpeed());
  // A zero or negative runSpeed gives no swing instead of a division by zero, and speeds above it
  // do not widen the stride further.
  const float amount = runSpeed > 0 ? std::clamp(v / runSpeed, 0.0f, 1.0f) : 0.0f;
  // One full cycle per strideLength travelled: 3 units a second with a stride of 1.5 makes two
  // cycles a second. The wrap keeps the phase from growing without bound.
  if (strideLength > 0) phase_ = std::fmod(phase_ + dt * v / strideLength * kTwoPi, kTwoPi);
  legSwing_ = std::sin(phase_) * 40.0f * amount;
  // A full recoil fades in 0.125 seconds, a full flinch in 0.35.
  recoil_ = std::max(0.0f, recoil_ - dt * 8.0f);
  flinch_ = std::max(0.0f, flinch_ - dt / 0.35f);

  leftHip_->setLocalRotation(swing(legSwing_));
  rightHip_->setLocalRotation(swing(-legSwing_));
  // Aiming raises the right arm level with the shoulder, the left one across to support it.
  const float aim = readAim() ? 1.0f : 0.0f;
  // The pitch is eased, so raising the arm from 0 to 88 degrees takes about 0.15 seconds. When not
  // aiming, it follows the leg swing at 80 percent, at most 32 degrees.
  rightArmPitch_ = approach(rightArmPitch_, aim > 0 ? 88.0f : -legSwing_ * 0.8f, 600.0f, dt);
  const float kick = 14.0f * recoil_;
  // The kick is added on top and not stored in rightArmPitch_, so it fades with the recoil alone.
  // A fresh shot at full aim lifts the arm to 102 degrees.
  rightShoulder_->setLocalRotation(swing(rightArmPitch_ + kick));
  leftShoulder_->setLocalRotation(aim > 0 ? swing(75.0f + kick * 0.5f, 30.0f) : swing(legSwing_ * 0.8f));
  // Leans into a run, rocks back from a recoil, snaps back from a hit.
  // (For a part that points up, a positive swing tips it back.)
  torso_->setLocalRotation(swing(-8.0f * amount + 4.0f * recoil_ + 20.0f * flinch_));
}

}  // namespace city
