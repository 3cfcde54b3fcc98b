#include "game/flight/aids/AidsTemplates.h"

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/aids/GAircraftController.h"
#include "game/flight/aids/GLandingGear.h"
#include "game/flight/aids/GSCameraAux.h"
#include "game/flight/aids/GSExplosionAux.h"
#include "game/flight/aids/GSGunAux.h"
#include "game/flight/aids/GSProjectileAux.h"

namespace game {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Degrees each wing is raised toward its tip.
constexpr float kDihedral = 2;

void paint(GameObject& g, const Color& c,
           engine::PrimitiveType shape = engine::PrimitiveType::Box) {
  g.addComponent<engine::MeshFilter>()->mesh = shape;
  g.addComponent<engine::MeshRenderer>()->material.color = c;
}

// A plain figure part: a name the flight model's parser ignores.
GameObject* figure(GameObject& parent, const char* name, const Vector3& at, const Vector3& size,
                   const Color& c, engine::PrimitiveType shape = engine::PrimitiveType::Box) {
  GameObject* g = FlightTemplates::node(parent, name, at, size);
  paint(*g, c, shape);
  return g;
}

GameObject* child(GameObject& root, const std::string& prefix) {
  engine::Transform& t = root.transform();
  for (size_t i = 0; i < t.childCount(); ++i)
    if (t.getChild(i).gameObject().name().rfind(prefix, 0) == 0) return &t.getChild(i).gameObject();
  return nullptr;
}

std::shared_ptr<engine::AudioClip> clip(const char* path) {
  std::string error;
  return std::dynamic_pointer_cast<engine::AudioClip>(
      engine::AssetLibrary::instance().load(path, error));
}

engine::AudioSource* sound(GameObject& g, const char* path, bool loop, bool playOnAwake,
                           float volume) {
  // Aircraft carry far: full within 15 m, fading out over a few hundred.
  auto* s = g.addComponent<engine::AudioSource>([&](engine::AudioSource& a) {
    a.clip = clip(path);
    a.playOnAwake = playOnAwake;
    a.spatialBlend = 1;
    a.minDistance = 15;
    a.maxDistance = 400;
  });
  s->setLoop(loop);
  s->setVolume(volume);
  return s;
}

// A looping engine sound on each engine-sound point below `g`: the aircraft mutes and pitches
// them by the revolutions of the drive each point names.
void engineSounds(GameObject& g, const char* path, float volume) {
  const std::string& n = g.name();
  if (n.find("_enginelospeed_") != std::string::npos ||
      n.find("_enginehispeed_") != std::string::npos)
    sound(g, path, true, true, volume);
  engine::Transform& t = g.transform();
  for (size_t i = 0; i < t.childCount(); ++i)
    engineSounds(t.getChild(i).gameObject(), path, volume);
}

void replaceInName(GameObject& g, const std::string& from, const std::string& to) {
  std::string n = g.name();
  if (size_t at = n.find(from); at != std::string::npos) {
    n.replace(at, from.size(), to);
    g.setName(n);
  }
}

// A wheel collider where the stock rig has a sliding sphere, with its gear, a strut carrying a
// spinning tyre.
void gearLeg(GameObject& root, const char* name) {
  GameObject* w = child(root, name);
  if (!w) return;
  if (auto* s = w->getComponent<engine::SphereCollider>()) engine::Object::destroyImmediate(s);
  auto* wc = w->addComponent<engine::WheelCollider>();
  wc->center = {0, 0.25f, 0};
  wc->radius = 0.3f;
  wc->suspensionDistance = 0.3f;
  wc->mass = 15;
  wc->suspensionSpring.spring = 30000;
  wc->suspensionSpring.damper = 3000;
  GameObject* strut = FlightTemplates::node(*w, "strut", {0, -0.15f, 0});
  GameObject* tyre = figure(*strut, "tyre", {0, 0.3f, 0}, {0.2f, 0.6f, 0.6f},
                            Color{0.1f, 0.1f, 0.1f, 1}, engine::PrimitiveType::Cylinder);
  tyre->transform().setLocalEulerAngles({0, 0, 90});
  GameObject* hub = FlightTemplates::node(*strut, "hub", {0, 0.3f, 0});
  tyre->transform().setParent(&hub->transform(), true);
  w->addComponent<GLandingGear>([&](GLandingGear& g) {
    g.visibleWheelSuspension = strut;
    g.visibleWheelRotating = hub;
    g.visibleWheelRotatingAxis = GLandingGearRotatingAxis::right;
    // A parked aeroplane holds on the strip; rolling, full brakes slow it by about 6 m/s2,
    // under the flight model's crash threshold for a hard stop.
    g.parkAutoBrakeForce = 600;
    g.brakeForce = 500;
  });
}

}  // namespace

GameObject* AidsTemplates::buildCityAeroplane(const Vector3& position) {
  GameObject* root = FlightTemplates::buildAeroplane(position);
  root->setName("CityPlane");
  root->setTag("Vehicle");
  for (const char* w : {"wheelNose", "wheelLeft", "wheelRight"}) gearLeg(*root, w);

  // Every control surface and the engine read the flight laws' pivots, so any law steers.
  engine::Transform& t = root->transform();
  for (size_t i = 0; i < t.childCount(); ++i) {
    GameObject& c = t.getChild(i).gameObject();
    // The laws read ailerons above 0.5 as a roll to the right; the stock rig rolls left there.
    // The autopilot's goto law commands a fifth of the ailerons' travel: they throw wider
    // than the stock rig's so that fifth still rolls the aeroplane into and out of a turn.
    replaceInName(c, "axis1:ailerons_axis1min:-15_axis1max:15_",
                  "axis1:cailerons_axis1min:40_axis1max:-40_");
    replaceInName(c, "axis1:ailerons_axis1min:15_axis1max:-15_",
                  "axis1:cailerons_axis1min:-40_axis1max:40_");
    // The goto law lowers the flaps below 100 m/s, that is always on this aeroplane: a few
    // degrees keep the circuit from sinking.
    replaceInName(c, "flapsdown_axis1max:30_", "flapsdown_axis1max:5_");
    // A little dihedral on the wings and their surfaces: hands-off the aeroplane rolls back
    // toward level instead of tightening a turn into a spiral.
    const std::string& n = c.name();
    const bool left = n.rfind("wingLeft", 0) == 0 || n.rfind("aileronLeft", 0) == 0 ||
                      n.rfind("flapLeft", 0) == 0;
    const bool right = n.rfind("wingRight", 0) == 0 || n.rfind("aileronRight", 0) == 0 ||
                       n.rfind("flapRight", 0) == 0;
    if (left || right) c.transform().setLocalEulerAngles({0, 0, left ? -kDihedral : kDihedral});
    replaceInName(c, "axis1:elevator_", "axis1:celevator_");
    replaceInName(c, "axis1:rudder_", "axis1:crudder_");
    replaceInName(c, "drive_type:propeller_",
                  "drive_type:propeller_powerControlByPivot:cthrottle_");
  }

  // Damped roll and pitch, so the laws' slow filters do not drive the aeroplane into swings.
  root->getComponent<engine::Rigidbody>()->setAngularDrag(3);
  auto* a = root->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->globalDebugMore = false;
  a->globalRenderForceVectors = false;
  // The touch laws and the flight buttons write the channels; the keyboard still drives the
  // throttle lever and the brakes.
  root->addComponent<GAircraftController>([](GAircraftController& c) {
    c.type = TAircraftControllerType::basic_touch_control;
    c.targetObjectName = "FlightTarget";
    // The goto laws bank 1.5 degrees per degree of bearing up to this limit: 30 degrees of
    // bank at most, a turn the aeroplane holds its height in.
    c.yawLimit = 20;
  });
  root->addComponent<GSCameraAux>();

  // Figures: fuselage, wings, tail, a canopy and the propeller disc.
  const Color body{0.92f, 0.9f, 0.86f, 1}, trim{0.8f, 0.15f, 0.12f, 1};
  figure(*root, "hullFigure", {0, 0.3f, -0.3f}, {1.1f, 1.1f, 6.6f}, body);
  figure(*root, "canopyFigure", {0, 0.95f, 0.6f}, {0.8f, 0.5f, 1.4f}, Color{0.3f, 0.45f, 0.6f, 1});
  figure(*root, "wingFigure", {0, 0.6f, 0}, {10.4f, 0.12f, 1.5f}, body);
  figure(*root, "wingTipLeft", {-5.1f, 0.6f, 0}, {0.3f, 0.14f, 1.5f}, trim);
  figure(*root, "wingTipRight", {5.1f, 0.6f, 0}, {0.3f, 0.14f, 1.5f}, trim);
  figure(*root, "tailplaneFigure", {0, 0.5f, -4.8f}, {3.4f, 0.08f, 1.1f}, body);
  figure(*root, "finFigure", {0, 1.25f, -4.9f}, {0.1f, 1.4f, 1.2f}, trim);
  if (GameObject* prop = child(*root, "propeller_"))
    figure(*prop, "discFigure", {0, 0, 0.05f}, {2.8f, 2.8f, 0.04f}, Color{0.2f, 0.2f, 0.2f, 0.35f},
           engine::PrimitiveType::Cylinder)
        ->transform()
        .setLocalEulerAngles({90, 0, 0});

  // A nose gun firing tracer rounds that burst on what they hit. A round covers about 7 m a
  // frame, so it is drawn as a bright 5 m streak along its path: a dot that size would not read
  // at chase-camera distance.
  GameObject* bullet =
      figure(*root, "bulletTemplate", Vector3{0}, {0.3f, 0.3f, 5.0f}, Color{1, 0.95f, 0.45f, 1});
  bullet->addComponent<GSProjectileAux>();
  bullet->setActive(false);
  GameObject* blast = figure(*root, "blastTemplate", Vector3{0}, Vector3{1},
                             Color{1, 0.5f, 0.1f, 1}, engine::PrimitiveType::Sphere);
  blast->addComponent<GSExplosionAux>();
  sound(*blast, "proc:explosion", false, false, 0.8f);
  blast->setActive(false);
  GameObject* gun =
      figure(*root, "noseGun", {0, 0.1f, 3.4f}, {0.12f, 0.12f, 0.6f}, Color{0.2f, 0.2f, 0.22f, 1});
  gun->addComponent<GSGunAux>([&](GSGunAux& g) {
    g.inputShotRate = 8;
    g.inputShotRate_value = 0;
    g.projectileClass = bullet;
    g.explosionClass = blast;
    g.projectileLifetime = 3;
    g.projectileInitialSpeed = 400;
    g.projectileAcceleration = {0, -9.81f, 0};
    g.explosionLifetime = 0.8f;
    g.explosionSize = 7;
    g.explosionForce = 50;
    g.raycastEnabled = false;  // shots go where the nose points: the touch steers the aircraft
    g.gunVibration = 20;
  });
  sound(*gun, "proc:rifle", false, false, 0.5f);
  engineSounds(*root, "proc:aircraft_engine", 0.35f);
  return root;
}

GameObject* AidsTemplates::buildCityHelicopter(const Vector3& position) {
  GameObject* root = FlightTemplates::buildHelicopter(position);
  root->setName("CityHelicopter");
  root->setTag("Vehicle");
  auto* a = root->getComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->globalDebugMore = false;
  a->globalRenderForceVectors = false;
  root->addComponent<GAircraftController>([](GAircraftController& c) {
    c.type = TAircraftControllerType::helicopter_autolevel;
    c.targetObjectName = "FlightTarget";
  });
  root->addComponent<GSCameraAux>();
  const Color body{0.2f, 0.35f, 0.6f, 1}, dark{0.15f, 0.15f, 0.17f, 1};
  figure(*root, "cabinFigure", {0, 1.25f, 0.2f}, {1.6f, 1.5f, 3.6f}, body);
  figure(*root, "windowFigure", {0, 1.45f, 1.9f}, {1.4f, 0.8f, 0.3f}, Color{0.3f, 0.45f, 0.6f, 1});
  figure(*root, "boomFigure", {0, 1.5f, -3.5f}, {0.35f, 0.35f, 4}, body);
  figure(*root, "tailFinFigure", {0, 2, -5.8f}, {0.08f, 1, 0.8f}, body);
  figure(*root, "skidLeftFigure", {-0.9f, 0.1f, 0}, {0.12f, 0.12f, 3}, dark);
  figure(*root, "skidRightFigure", {0.9f, 0.1f, 0}, {0.12f, 0.12f, 3}, dark);
  if (GameObject* rotor = child(*root, "mainRotor_"))
    figure(*rotor, "rotorDiscFigure", {0, 0.15f, 0}, {10, 0.03f, 10},
           Color{0.1f, 0.1f, 0.1f, 0.35f}, engine::PrimitiveType::Cylinder);
  engineSounds(*root, "proc:rotor", 0.4f);
  return root;
}

}  // namespace game
