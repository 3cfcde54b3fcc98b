#include "game/flight/FlightTemplates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/flight/GAircraft.h"

namespace game {

using engine::Vector3;

engine::GameObject* FlightTemplates::node(engine::GameObject& parent, const char* name,
                                          const Vector3& position, const Vector3& scale,
                                          const Vector3& euler) {
  engine::GameObject* g = engine::GameObject::create(name);
  engine::Transform& t = g->transform();
  t.setParent(&parent.transform(), false);
  t.setLocalPosition(position);
  t.setLocalScale(scale);
  t.setLocalEulerAngles(euler);
  return g;
}

namespace {

constexpr float kStabiliserIncidence = 3;

void wheel(engine::GameObject& root, const char* name, const Vector3& at) {
  engine::GameObject* w = FlightTemplates::node(root, name, at);
  auto* s = w->addComponent<engine::SphereCollider>();
  s->setRadius(0.3f);
  // Wheels roll freely; a sliding sphere with almost no friction stands in for a rolling one.
  s->setFriction(0.02f);
}

}  // namespace

engine::GameObject* FlightTemplates::buildAeroplane(const Vector3& position) {
  engine::GameObject* root = engine::GameObject::create("LightPlane");
  root->transform().setPosition(position);
  auto* rb = root->addComponent<engine::Rigidbody>();
  rb->setMass(kAeroplaneMass);
  rb->setAngularDrag(0.5f);
  auto* hull = root->addComponent<engine::BoxCollider>();
  hull->setCenter({0, 0.3f, -0.5f});
  hull->setSize({1.2f, 1.2f, 7});
  // One body has one friction: the hull's stands for the wheels it carries.
  hull->setFriction(0.02f);
  root->addComponent<GAircraft>();
  wheel(*root, "wheelNose", {0, -0.75f, 1.8f});
  wheel(*root, "wheelLeft", {-1.2f, -0.75f, -0.2f});
  wheel(*root, "wheelRight", {1.2f, -0.75f, -0.2f});

  // Wings: thin along Y, with a strong custom lift on the Z- face (flow from the front).
  const char* wingLift = "_shapeznegative:custom_coefficientYLiftWhenZNegativeFlow:0.6_";
  const std::string wl = std::string("wingLeftInner_surface_id:wingl") + wingLift;
  const std::string wlo = std::string("wingLeftOuter_surface") + wingLift;
  const std::string wr = std::string("wingRightInner_surface_id:wingr") + wingLift;
  const std::string wro = std::string("wingRightOuter_surface") + wingLift;
  node(*root, wl.c_str(), {-1.5f, 0.6f, 0}, {2.5f, 0.1f, 1.5f});
  node(*root, wlo.c_str(), {-4, 0.6f, 0}, {2.5f, 0.1f, 1.4f});
  node(*root, wr.c_str(), {1.5f, 0.6f, 0}, {2.5f, 0.1f, 1.5f});
  node(*root, wro.c_str(), {4, 0.6f, 0}, {2.5f, 0.1f, 1.4f});
  // Control surfaces are pivots and surfaces at once: turning them turns their flow.
  node(*root, "aileronLeft_surface_pivot_axis1:ailerons_axis1min:-15_axis1max:15_",
       {-4, 0.6f, -0.95f}, {2, 0.05f, 0.4f});
  node(*root, "aileronRight_surface_pivot_axis1:ailerons_axis1min:15_axis1max:-15_",
       {4, 0.6f, -0.95f}, {2, 0.05f, 0.4f});
  node(*root, "flapLeft_surface_pivot_axis1:flapsdown_axis1max:30_", {-1.5f, 0.6f, -0.95f},
       {2, 0.05f, 0.4f});
  node(*root, "flapRight_surface_pivot_axis1:flapsdown_axis1max:30_", {1.5f, 0.6f, -0.95f},
       {2, 0.05f, 0.4f});
  // The stabiliser is set leading edge down: its down force holds the nose up hands-off.
  node(*root, "stabLeft_surface_nolift_", {-0.9f, 0.5f, -4.6f}, {1.6f, 0.05f, 0.8f},
       {kStabiliserIncidence, 0, 0});
  node(*root, "stabRight_surface_nolift_", {0.9f, 0.5f, -4.6f}, {1.6f, 0.05f, 0.8f},
       {kStabiliserIncidence, 0, 0});
  node(*root, "elevatorLeft_surface_nolift_pivot_axis1:elevator_axis1min:-20_axis1max:20_",
       {-0.9f, 0.5f, -5.2f}, {1.6f, 0.05f, 0.4f});
  node(*root, "elevatorRight_surface_nolift_pivot_axis1:elevator_axis1min:-20_axis1max:20_",
       {0.9f, 0.5f, -5.2f}, {1.6f, 0.05f, 0.4f});
  node(*root, "fin_surface_", {0, 1.2f, -4.7f}, {0.05f, 1.2f, 1});
  node(*root, "rudder_surface_pivot_up_axis1:rudder_axis1min:-25_axis1max:25_", {0, 1.2f, -5.35f},
       {0.05f, 1.1f, 0.4f});
  node(*root, "fuselageFront_surface_", {0, 0.3f, 1.5f}, {0.1f, 1, 2});
  node(*root, "fuselageMid_surface_", {0, 0.3f, -1}, {0.1f, 1, 3});
  node(*root, "fuselageRear_surface_", {0, 0.5f, -3.5f}, {0.1f, 0.6f, 2});

  // Gear legs fold with the gear channel; the wheels themselves stay put.
  node(*root, "gearNose_pivot_axis1:gearsdown_axis1min:-90_axis1max:0_", {0, -0.3f, 1.8f});
  node(*root, "gearLeft_pivot_fwd_axis1:gearsdown_axis1min:90_axis1max:0_", {-1.2f, -0.3f, -0.2f});
  node(*root, "gearRight_pivot_fwd_axis1:gearsdown_axis1min:-90_axis1max:0_", {1.2f, -0.3f, -0.2f});
  engine::GameObject* prop =
      node(*root, "propeller_drive_type:propeller_rpms:2500_bladeLength:1.5_", {0, 0.3f, 3.2f});
  node(*prop, "spinner_pivot_fwd_axis1:engine_", {0, 0, 0.1f});
  node(*prop, "bladesSlow_enginelospeed_pivotId:engine_rpmThreshold:300_", {0, 0, 0});
  node(*prop, "bladesDisc_enginehispeed_pivotId:engine_rpmThreshold:300_", {0, 0, 0});
  // An engine cycle that pushes nothing and only swings the oil needle through its sine.
  node(*root, "cycle_drive_type:sin_pivotId:cycle_", {0, 0.3f, 2.5f});
  node(*root, "oilNeedle_pivot_fwd_axis1:cycle_axis1min:-30_axis1max:30_", {0.3f, 0.9f, 1});
  node(*root, "smoke_trail_width:0.3_surfaceId:wingl_", {0, 0.4f, -6});
  // The wings' lift acts at the centre of mass; the tail only steadies the pitch.
  node(*root, "cg_center_", {0, 0.3f, 0});
  node(*root, "camChase_camera_", {0, 3, -12});
  node(*root, "camCockpit_fixedcamera_", {0, 1, 0.5f});
  return root;
}

engine::GameObject* FlightTemplates::buildHelicopter(const Vector3& position) {
  engine::GameObject* root = engine::GameObject::create("Helicopter");
  root->transform().setPosition(position);
  auto* rb = root->addComponent<engine::Rigidbody>();
  rb->setMass(kHelicopterMass);
  rb->setAngularDrag(0.5f);
  auto* cabin = root->addComponent<engine::BoxCollider>();
  cabin->setCenter({0, 1.25f, 0});
  cabin->setSize({1.6f, 1.5f, 4});
  auto* skids = root->addComponent<engine::BoxCollider>();
  skids->setCenter({0, 0.1f, 0});
  skids->setSize({2, 0.2f, 3});
  auto* a = root->addComponent<GAircraft>();
  a->crashType = GAircraft::TCrashType::helicopter;

  engine::GameObject* rotor =
      node(*root, "mainRotor_drive_preset:attackHelicopter_rpms:300_throttleForwardRearOffset:0_",
           {0, 2.3f, 0});
  node(*rotor, "rotorHub_pivot_up_axis1:drive1_", {0, 0.1f, 0});
  node(*rotor, "rotorStill_enginelospeed_pivotId:drive1_rpmThreshold:200_", {0, 0.1f, 0});
  node(*rotor, "rotorDisc_enginehispeed_pivotId:drive1_rpmThreshold:200_", {0, 0.1f, 0});
  engine::GameObject* tail =
      node(*root, "tailRotor_drive_type:tailrotor_bladeLength:0.8_pivotId:tail_", {0.3f, 1.6f, -6});
  node(*tail, "tailHub_pivot_axis1:tail_", {0, 0, 0});
  // The cabin is a box to the air: it resists drifting in any direction.
  node(*root, "cabin_surface_nolift_surfaceEnableThin:false_", {0, 1.25f, 0}, {1.6f, 1.5f, 4});
  node(*root, "tailBoom_surface_nolift_", {0, 1.5f, -3.5f}, {0.1f, 0.4f, 3});
  node(*root, "tailFin_surface_nolift_", {0, 2, -6}, {0.05f, 1, 0.8f});
  // With no forward-rear offset the blade forces balance about the hub: the centre of mass
  // sits right under it.
  node(*root, "cg_center_", {0, 1, 0});
  node(*root, "camChase_camera_", {0, 4, -14});
  return root;
}

engine::GameObject* FlightTemplates::buildRunway() {
  engine::GameObject* g = engine::GameObject::create("runway");
  g->transform().setPosition({0, -0.5f, 1400});
  auto* box = g->addComponent<engine::BoxCollider>();
  box->setSize({400, 1, 3000});
  return g;
}

}  // namespace game
