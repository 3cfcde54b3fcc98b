/*
 * Assembles each vehicle as a tree of game objects and returns its root. Small helpers make the
 * nodes, visible parts, sounds, wheels, driver and door trigger; carBase joins them into the body
 * that the saloon, taxi, police car and tank share, while the bike uses the same helpers directly.
 * Wheels, seat and sounds are made first, because the physics and switchboard components added
 * later are handed references to them. The car variants then add parts to what carBase returned or
 * change its components. Positions are local: x to the right, y up, z forward.
 */
#include "game/vehicles/VehicleTemplates.h"

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/BikeComponents.h"
#include "game/vehicles/CarComponents.h"
#include "kits/driving/BikePhysics.h"
#include "kits/driving/CarPhysics.h"
#include "kits/driving/TrafficAI.h"
#include "kits/driving/VehicleStatus.h"
#include "kits/shooter/Projectile.h"

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;
namespace math = engine::math;

namespace {

const Color kTyre{0.08f, 0.08f, 0.08f, 1};
const Color kGlass{0.18f, 0.24f, 0.3f, 1};
const Color kChrome{0.7f, 0.7f, 0.72f, 1};
const Color kLamp{1.0f, 0.95f, 0.7f, 1};
const Color kSkin{0.85f, 0.65f, 0.5f, 1};

// The false given to setParent keeps the pose local, so `at` and `yaw` (degrees) are measured from
// the parent wherever it stands.
GameObject* node(GameObject& parent, const char* name, const Vector3& at, float yaw = 0) {
  GameObject* g = GameObject::create(name);
  g->transform().setParent(&parent.transform(), false);
  g->transform().setLocalPosition(at);
  if (yaw != 0) g->transform().setLocalRotation(math::euler(0, yaw, 0));
  return g;
}

// A visible piece with a mesh and a colour but no collider; what a vehicle hits is decided by the
// boxes and wheels set up elsewhere. The size is the object's own scale and would stretch anything
// parented to it, so children hang from plain nodes instead.
GameObject* part(GameObject& parent, const char* name, const Vector3& at, const Vector3& size,
                 const Color& c, PrimitiveType shape = PrimitiveType::Box,
                 const Vector3& euler = Vector3{0}) {
  GameObject* g = node(parent, name, at);
  g->transform().setLocalScale(size);
  if (euler != Vector3{0}) g->transform().setLocalRotation(math::euler(euler));
  g->addComponent<engine::MeshFilter>()->mesh = shape;
  g->addComponent<engine::MeshRenderer>()->material.color = c;
  return g;
}

// Null when the load fails or the asset is not an audio clip. That is logged and building goes on,
// so a missing sound leaves a vehicle silent rather than unbuilt.
std::shared_ptr<engine::AudioClip> clip(const char* path) {
  std::string error;
  auto c = std::dynamic_pointer_cast<engine::AudioClip>(
      engine::AssetLibrary::instance().load(path, error));
  if (!c) engine::Log::warning("VehicleTemplates: " + error);
  return c;
}

// Vehicles are heard from where they are: loud alongside, gone a few streets away.
engine::AudioSource* sound(GameObject& g, const char* path, bool loop, float volume) {
  auto* s = g.addComponent<engine::AudioSource>([&](engine::AudioSource& a) {
    // A null path makes a source with no clip yet, as for the driver's voice and the car's door.
    a.clip = path ? clip(path) : nullptr;
    a.playOnAwake = false;
    a.spatialBlend = 1;
    a.minDistance = 6;
    a.maxDistance = 120;
  });
  s->setLoop(loop);
  s->setVolume(volume);
  return s;
}

// A wheel collider and its visible tyre, which the vehicle places on the collider's pose.
driving::VehicleWheel wheel(GameObject& root, const char* name, const Vector3& at, float radius,
                            float width, bool steer, bool drive, bool handbrake) {
  GameObject* w = node(root, name, at);
  auto* c = w->addComponent<engine::WheelCollider>();
  c->radius = radius;
  c->suspensionDistance = 0.25f;
  const std::string model = std::string(name) + "Model";
  // Collider and model are siblings under the root, so placing the model does not move the
  // collider. The model starts 0.125 lower, half of the 0.25 suspension distance.
  GameObject* m = node(root, model.c_str(), at - Vector3{0, 0.125f, 0});
  // The 90 degree roll lays the cylinder's axis along the axle. The hub has half the tyre's
  // diameter but is a tenth wider (0.55 against 0.5), so its faces show outside the tyre.
  part(*m, "Tyre", {0, 0, 0}, {2 * radius, width * 0.5f, 2 * radius}, kTyre,
       PrimitiveType::Cylinder, {0, 0, 90});
  part(*m, "Hub", {0, 0, 0}, {radius, width * 0.55f, radius}, kChrome, PrimitiveType::Cylinder,
       {0, 0, 90});
  driving::VehicleWheel vw;
  vw.collider = c;
  vw.model = m;
  vw.steer = steer;
  vw.drive = drive;
  vw.handbrake = handbrake;
  return vw;
}

// The driver sitting at the wheel: a figure with a voice.
GameObject* driver(GameObject& root, const Vector3& seat, const Color& shirt) {
  GameObject* d = node(root, "Driver", seat);
  part(*d, "Torso", {0, 0.55f, 0}, {0.42f, 0.5f, 0.28f}, shirt);
  part(*d, "Head", {0, 0.98f, 0}, {0.24f, 0.26f, 0.24f}, kSkin, PrimitiveType::Sphere);
  sound(*d, nullptr, false, 1.0f);
  return d;
}

// Where the player stands to open the door, facing the vehicle. The trigger reaches along
// `length` of the vehicle and `across` over it, so the player may step up on either side.
GameObject* handle(GameObject& root, const Vector3& at, float length, float across) {
  // The 90 degree yaw turns the handle's forward axis to the vehicle's right. In the box below, x
  // therefore runs along the vehicle and z across it.
  GameObject* h = node(root, "HandleTrigger", at, 90);
  h->setTag("HandleTrigger");
  auto* t = h->addComponent<engine::BoxCollider>();
  t->setIsTrigger(true);
  t->setSize({length, 2.0f, across});
  // Shifts the box so that it starts 0.6 behind the standing point and reaches over the vehicle.
  // For the saloon the point is at x = -1.7 and `across` is 4.0, so the trigger covers x from -2.3
  // to 1.7, past both sides of a body that ends at -0.9 and 0.9.
  t->setCenter({0, 1.0f, across * 0.5f - 0.6f});
  return h;
}

// The defaults describe the saloon; taxi and police car change only colours, while the tank also
// changes size, mass and wheels.
struct CarShape {
  Vector3 bodySize{1.8f, 0.55f, 4.2f};
  float mass = 1200;
  float wheelRadius = 0.35f;
  // Half the distance between left and right wheels: 0.8 puts them at x = -0.8 and 0.8.
  float track = 0.8f;
  // Half the wheelbase in the same way: 1.35 sets the axles 2.7 apart.
  float axle = 1.35f;
  Color color{0.8f, 0.1f, 0.1f, 1};
  Color shirt{0.2f, 0.3f, 0.7f, 1};
};

// Builds the car body and its full set of components. `board` receives the switchboard so that a
// variant can adjust it; it is written unconditionally and must not be null.
GameObject* carBase(const std::string& name, const CarShape& s, CarComponents** board) {
  GameObject* root = GameObject::create(name);
  root->setTag("Vehicle");
  auto* rb = root->addComponent<engine::Rigidbody>();
  rb->setMass(s.mass);
  // Below the origin, which makes the car harder to tip over in a turn.
  rb->setCenterOfMass({0, -0.3f, 0});
  rb->setAngularDrag(0.5f);
  auto* box = root->addComponent<engine::BoxCollider>();
  // Width and length follow the body but the height is fixed: the box spans y from -0.3 to 0.6,
  // leaving the space under it to the wheels.
  box->setSize({s.bodySize.x, 0.9f, s.bodySize.z});
  box->setCenter({0, 0.15f, 0});

  part(*root, "Bodywork", {0, 0.05f, 0}, s.bodySize, s.color);
  part(*root, "Cabin", {0, 0.55f, -0.3f}, {s.bodySize.x - 0.2f, 0.5f, s.bodySize.z * 0.5f}, kGlass);
  part(*root, "Roof", {0, 0.82f, -0.3f}, {s.bodySize.x - 0.25f, 0.06f, s.bodySize.z * 0.48f},
       s.color);
  // The bumper is 0.1 deep and its centre lies 0.04 beyond the body's end, so it sinks in by 0.01
  // and shows no gap. The rear one mirrors this.
  part(*root, "FrontBumper", {0, -0.12f, s.bodySize.z * 0.5f + 0.04f}, {s.bodySize.x, 0.18f, 0.1f},
       kChrome);
  part(*root, "RearBumper", {0, -0.12f, -s.bodySize.z * 0.5f - 0.04f}, {s.bodySize.x, 0.18f, 0.1f},
       kChrome);
  part(*root, "LampLeft", {-0.6f, 0.08f, s.bodySize.z * 0.5f + 0.01f}, {0.3f, 0.12f, 0.05f}, kLamp);
  part(*root, "LampRight", {0.6f, 0.08f, s.bodySize.z * 0.5f + 0.01f}, {0.3f, 0.12f, 0.05f}, kLamp);

  // Wheel centre height. With half the suspension travel (0.125) and the saloon's radius (0.35), a
  // tyre's foot lies 0.675 below the origin, close to kCarRideHeight.
  const float y = -0.2f;
  // The last three arguments are steer, drive and handbrake: the front pair steers, the rear pair
  // drives and takes the handbrake.
  driving::VehicleWheel fl =
      wheel(*root, "WheelFL", {-s.track, y, s.axle}, s.wheelRadius, 0.25f, true, false, false);
  driving::VehicleWheel fr =
      wheel(*root, "WheelFR", {s.track, y, s.axle}, s.wheelRadius, 0.25f, true, false, false);
  driving::VehicleWheel rl =
      wheel(*root, "WheelRL", {-s.track, y, -s.axle}, s.wheelRadius, 0.25f, false, true, true);
  driving::VehicleWheel rr =
      wheel(*root, "WheelRR", {s.track, y, -s.axle}, s.wheelRadius, 0.25f, false, true, true);

  // The driver's door on its hinge at the front edge, swinging open outward.
  GameObject* pivot = node(*root, "DoorPivot", {-s.bodySize.x * 0.5f - 0.02f, 0.3f, 0.75f});
  // Set back by half its 1.1 length, so the door's front edge lies on the pivot and turning the
  // pivot swings it like a hinge.
  part(*pivot, "Door", {0, 0, -0.55f}, {0.06f, 0.5f, 1.1f}, s.color);
  GameObject* h = handle(*root, {-s.bodySize.x * 0.5f - 0.8f, -0.6f, 0.2f}, s.bodySize.z + 1.2f,
                         s.bodySize.x + 2.2f);
  // Low: the player has no sitting pose, so standing in the footwell keeps the head under the roof.
  GameObject* seat = node(*root, "SitPoint", {-0.4f, -1.0f, 0.0f});
  GameObject* bonnet = node(*root, "BonnetView", {0, 0.95f, 0.6f});
  // The driver is a child of the root, not of the seat. The seat's local position fits only
  // because the seat hangs directly from the root too.
  GameObject* d = driver(*root, seat->transform().localPosition(), s.shirt);

  engine::AudioSource* hum = sound(*root, "proc:engine", true, 0.3f);
  engine::AudioSource* doorAudio = sound(*root, nullptr, false, 1.0f);
  root->addComponent<driving::CarPhysics>([&](driving::CarPhysics& p) {
    p.wheels = {fl, fr, rl, rr};
    p.engineSound = hum;
    p.doorAudio = doorAudio;
    p.doorOpenSound = clip("proc:door_open");
    p.doorCloseSound = clip("proc:door_close");
  });
  root->addComponent<driving::VehicleStatus>();
  root->addComponent<driving::TrafficAI>();
  *board = root->addComponent<CarComponents>([&](CarComponents& c) {
    c.handleTrigger = h;
    c.door = pivot;
    c.sitPoint = seat;
    c.driver = d;
    c.cameraViewSetting.cameraViews = {bonnet};
    c.cameraViewSetting.distance = 6;
    c.cameraViewSetting.height = 1.6f;
    c.cameraViewSetting.Angle = 12;
    c.dialogue = {clip("proc:hurt")};
    c.deathSoundClips = {clip("proc:cry")};
  });
  return root;
}

}  // namespace

GameObject* VehicleTemplates::buildCar(const std::string& name, const Color& color) {
  CarShape s;
  s.color = color;
  CarComponents* board = nullptr;
  return carBase(name, s, &board);
}

GameObject* VehicleTemplates::buildTaxi() {
  CarShape s;
  s.color = {0.95f, 0.78f, 0.1f, 1};
  CarComponents* board = nullptr;
  GameObject* root = carBase("Taxi", s, &board);
  // The roof's top is at 0.85 and the sign is 0.2 high, so a centre at 0.95 rests it exactly on
  // the roof.
  part(*root, "TaxiSign", {0, 0.95f, -0.3f}, {0.6f, 0.2f, 0.3f}, {0.1f, 0.1f, 0.1f, 1});
  return root;
}

GameObject* VehicleTemplates::buildPoliceCar() {
  CarShape s;
  s.color = {0.92f, 0.92f, 0.95f, 1};
  s.shirt = {0.1f, 0.12f, 0.3f, 1};
  CarComponents* board = nullptr;
  GameObject* root = carBase("PoliceCarKorm", s, &board);
  // Replaces the "Vehicle" tag set by carBase, so code looking for that tag does not match a
  // police car.
  root->setTag("PoliceCarKorm");
  part(*root, "LightRed", {-0.3f, 0.95f, -0.1f}, {0.45f, 0.14f, 0.25f}, {0.95f, 0.1f, 0.1f, 1});
  part(*root, "LightBlue", {0.3f, 0.95f, -0.1f}, {0.45f, 0.14f, 0.25f}, {0.1f, 0.2f, 0.95f, 1});
  // 1.82 wide against the body's 1.8: it stands out by 0.01 on each side, so the two surfaces do
  // not coincide and flicker.
  part(*root, "Stripe", {0, 0.1f, 0}, {1.82f, 0.14f, 3.0f}, {0.05f, 0.05f, 0.2f, 1});
  // Touching the player with this zone is an arrest.
  GameObject* zone = node(*root, "ArrestZone", {0, 0, 0});
  zone->setTag("PoliceCarKorm");
  auto* t = zone->addComponent<engine::BoxCollider>();
  t->setIsTrigger(true);
  t->setCenter({0, 0.3f, 0});
  // Reaches 0.7 beyond the 1.8 by 4.2 body on each side and at both ends, so the player is inside
  // it before touching the bodywork.
  t->setSize({3.2f, 1.8f, 5.6f});
  // carBase has already added this component and the traffic one below, so both are fetched and
  // changed, not added again.
  root->getComponent<driving::VehicleStatus>()->status = driving::TrafficStatus::PoliceCar;
  auto* ai = root->getComponent<driving::TrafficAI>();
  ai->policeSpeed = 80;
  // Sounding from the moment the car is called until it is removed.
  engine::AudioSource* siren =
      sound(*node(*root, "Siren", {0, 0.95f, -0.1f}), "proc:siren", true, 0.45f);
  siren->playOnAwake = true;
  return root;
}

GameObject* VehicleTemplates::buildBike() {
  GameObject* root = GameObject::create("Bike");
  root->setTag("Vehicle");
  auto* rb = root->addComponent<engine::Rigidbody>();
  rb->setMass(220);
  rb->setCenterOfMass({0, -0.2f, 0});
  auto* box = root->addComponent<engine::BoxCollider>();
  box->setSize({0.5f, 0.7f, 1.9f});
  box->setCenter({0, 0.15f, 0});

  // Holds the painted parts and the seat, while the rigidbody, box and wheels belong to the root.
  // Tilting this node therefore leaves the colliders upright.
  GameObject* lean = node(*root, "LeanModel", {0, 0, 0});
  const Color paint{0.1f, 0.45f, 0.2f, 1};
  part(*lean, "Frame", {0, 0.1f, 0}, {0.2f, 0.25f, 1.2f}, paint);
  part(*lean, "Tank", {0, 0.35f, 0.2f}, {0.36f, 0.25f, 0.5f}, paint);
  part(*lean, "Seat", {0, 0.42f, -0.3f}, {0.3f, 0.1f, 0.55f}, {0.1f, 0.1f, 0.1f, 1});
  part(*lean, "Fork", {0, 0.1f, 0.7f}, {0.08f, 0.7f, 0.08f}, kChrome, PrimitiveType::Box,
       {-20, 0, 0});
  part(*lean, "Handlebar", {0, 0.5f, 0.55f}, {0.7f, 0.05f, 0.05f}, kChrome);

  driving::VehicleWheel front =
      wheel(*root, "WheelF", {0, -0.2f, 0.75f}, 0.35f, 0.14f, true, false, false);
  driving::VehicleWheel rear =
      wheel(*root, "WheelR", {0, -0.2f, -0.75f}, 0.35f, 0.16f, false, true, true);
  // The tyres pull at the height of the centre of mass, so a turn never rolls the bike over.
  front.collider->forceAppPointDistance = rear.collider->forceAppPointDistance = 0.5f;

  GameObject* h = handle(*root, {-1.0f, -0.6f, 0}, 2.6f, 2.6f);
  GameObject* seat = node(*lean, "SitPoint", {0, -0.05f, -0.3f});
  // The seat hangs from the lean node but the rider from the root, so the seat's world position is
  // passed. It equals a position local to the root only while the new root stands unrotated at the
  // world origin; moving the root before this line would misplace the rider.
  GameObject* rider = driver(*root, seat->transform().position(), {0.5f, 0.1f, 0.1f});
  engine::AudioSource* hum = sound(*root, "proc:engine_bike", true, 0.25f);
  root->addComponent<driving::BikePhysics>([&](driving::BikePhysics& p) {
    p.wheels = {front, rear};
    p.leanModel = lean;
    p.engineSound = hum;
    p.brakeTorque = 900;
    // Two wheels a metre and a half apart turn tightly: a narrow lock keeps the bike steady.
    p.maxSteerAngle = 20;
    p.highSpeedSteerAngle = 5;
    p.highSpeed = 60;
    p.drivetrain.finalDrive = 2.6f;
    p.drivetrain.torqueCurve.points = {{800, 45}, {4000, 75}, {7000, 60}};
  });
  root->addComponent<driving::VehicleStatus>();
  root->addComponent<driving::TrafficAI>();
  root->addComponent<BikeComponents>([&](BikeComponents& b) {
    b.handleTrigger = h;
    b.sitPoint = seat;
    b.driver = rider;
    b.cameraViewSetting.distance = 4.5f;
    b.cameraViewSetting.height = 1.4f;
    b.cameraViewSetting.Angle = 12;
    b.deathSoundClips = {clip("proc:cry")};
  });
  return root;
}

GameObject* VehicleTemplates::buildTank() {
  CarShape s;
  s.bodySize = {2.6f, 0.9f, 5.6f};
  s.mass = 9000;
  s.wheelRadius = 0.5f;
  s.track = 1.0f;
  s.axle = 1.9f;
  s.color = {0.32f, 0.38f, 0.22f, 1};
  CarComponents* board = nullptr;
  GameObject* root = carBase("Tank", s, &board);
  // Tracks over the wheels, a turret and its barrel.
  part(*root, "TrackLeft", {-1.15f, -0.25f, 0}, {0.45f, 0.7f, 5.8f}, {0.12f, 0.12f, 0.1f, 1});
  part(*root, "TrackRight", {1.15f, -0.25f, 0}, {0.45f, 0.7f, 5.8f}, {0.12f, 0.12f, 0.1f, 1});
  GameObject* turret = node(*root, "Turret", {0, 0.9f, -0.3f});
  part(*turret, "TurretBody", {0, 0.2f, 0}, {1.7f, 0.6f, 2.4f}, s.color);
  GameObject* mount = node(*turret, "BarrelMount", {0, 0.25f, 3.2f});
  // The 90 degree pitch points the cylinder forward. Its z comes from the switchboard's own
  // kRestZ, so the built pose and that constant cannot drift apart.
  GameObject* barrel = part(*mount, "Barrel", {0, 0, CarComponents::kRestZ}, {0.2f, 1.3f, 0.2f},
                            {0.25f, 0.3f, 0.18f, 1}, PrimitiveType::Cylinder, {90, 0, 0});
  GameObject* muzzle = node(*mount, "MissileFirePoint", {0, 0, 0.2f});
  // The missile the cannon copies: inactive in the tank, flying once copied.
  GameObject* missile = node(*root, "Missile", {0, 0, 0});
  missile->addComponent<engine::Rigidbody>([](engine::Rigidbody& r) {
    r.setMass(20);
    r.setUseGravity(false);
  });
  missile->addComponent<shooter::Projectile>([](shooter::Projectile& p) { p.lifeTime = 5; });
  // Heard as each copy leaves the barrel.
  sound(*missile, "proc:missile", false, 0.8f)->playOnAwake = true;
  part(*missile, "MissileBody", {0, 0, 0}, {0.16f, 0.4f, 0.16f}, {0.8f, 0.8f, 0.75f, 1},
       PrimitiveType::Capsule, {90, 0, 0});
  // Switched off only after its parts are in place; the switchboard keeps the reference below.
  missile->setActive(false);

  auto* physics = root->getComponent<driving::CarPhysics>();
  // Taken by reference, so the change lands in the physics component's own list; carBase left the
  // front pair undriven.
  for (auto& w : physics->wheels) w.drive = true;  // all wheels driven
  physics->drivetrain.torqueCurve.points = {{800, 1400}, {3000, 1800}, {5000, 1500}};
  physics->drivetrain.finalDrive = 6.0f;
  physics->brakeTorque = 9000;
  physics->highSpeedSteerAngle = 15;
  physics->airDrag = 2.0f;
  // Swaps the clip on the source carBase made, so the physics component keeps the same engine
  // sound reference.
  if (engine::AudioSource* hum = physics->engineSound.get()) hum->clip = clip("proc:engine_heavy");
  board->isWeaponaryVehicle = true;
  board->myVehicle = CarComponents::vehicleType::Tank;
  board->Missile = missile;
  board->MissileFirePoint = muzzle;
  // The switchboard is given the barrel itself, not the Turret node, which carries the hatch as
  // well.
  board->turretTank = barrel;
  board->ignoreTags = {"Vehicle"};
  board->cameraViewSetting.distance = 9;
  board->cameraViewSetting.height = 3;
  // The hatch on the turret is its door; the driver climbs in from the side.
  if (board->door) engine::Object::destroyImmediate(board->door.get());
  GameObject* hatch = node(*turret, "DoorPivot", {-0.5f, 0.52f, 0});
  // Offset by half its 0.6 width, so one edge lies on the pivot and the hatch opens about that
  // edge.
  part(*hatch, "Hatch", {0.3f, 0, 0}, {0.6f, 0.06f, 0.6f}, s.color);
  board->door = hatch;
  return root;
}
