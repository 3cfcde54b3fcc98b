/*
 * Takes the player through a street crime and an arrest as a small state machine. begin checks for
 * the player and the mission manager and sets the opening phase; tick then passes each call to
 * arm, hunt or toThePolice, and what that method returns is the task's answer. The phases hand
 * over through phase_, and share the walker, the time marks and the references to victim and car.
 * A failed mission is an error before the pedestrian falls and the goal afterwards.
 */
#include "game/bot/StreetTask.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "game/bot/Bot.h"
#include "game/bot/BotTaskRegistry.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/StreetFighter.h"
#include "game/missions/CustomGameManager.h"
#include "kits/shooter/MeleeWeapon.h"
#include "kits/shooter/WeaponManager.h"

namespace bot {
namespace {

const bool registered = BotTaskRegistry::instance().add(
    "street", "shoot a pedestrian, bring the police and be arrested by their car",
    [](const BotTaskArgs&) { return std::make_unique<StreetTask>(); });
const bool registeredBeat = BotTaskRegistry::instance().add(
    "street:beat",
    "buy and equip the bat in the HUD's store, beat a pedestrian down, bring the police and be "
    "arrested by their car",
    [](const BotTaskArgs&) { return std::make_unique<StreetTask>(StreetTask::Weapon::Bat); });

bool onScreen(Bot& bot, const char* name) {
  return bot.engine().findObject(name) != nullptr;  // finds only objects active in the scene
}

// A missing object and one without a Text both give an empty string, so callers can compare
// without null checks.
std::string textOf(Bot& bot, const char* name) {
  engine::GameObject* g = bot.engine().findObject(name);
  auto* text = g ? g->getComponent<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

// The melee weapon in the player's hand; null when the hand holds none (or a gun).
shooter::MeleeWeapon* heldMelee(Bot& bot) {
  engine::GameObject* p = bot.player();
  auto* hands = p ? p->getComponent<shooter::WeaponManager>() : nullptr;
  // The right-hand weapon is tested first: while one is held, the result is null whatever the
  // melee test would say.
  if (!hands || hands->holdsRightHandWeapon() || !hands->holdsMeleeWeapon()) return nullptr;
  return hands->rightMeleeWeapon.get();
}

// The store's buttons, in a player's order; each waits for what its tap brings about.
constexpr int kStoreSteps = 5;
// The tests capture nothing, which lets them be plain function pointers. kStoreSteps must match
// the number of rows: with a row too few, the last entry would hold null pointers that arm would
// use.
const struct {
  const char* what;
  const char* button;
  bool (*done)(Bot&);
} kBuyTheBat[kStoreSteps] = {
    {"open the weapon store", "StoreBtn", [](Bot& b) { return onScreen(b, "WeaponStorePanel"); }},
    {"show the melee weapons", "TabMelee", [](Bot& b) { return onScreen(b, "ItemBat"); }},
    {"choose the bat", "ItemBat", [](Bot& b) { return textOf(b, "ItemName") == "Bat"; }},
    {"buy the bat", "BuyItemBtn", [](Bot&) { return engine::Prefs::getInt("Bat") == 1; }},
    {"equip the bat", "EquipBtn",
     [](Bot& b) {
       // The tap is proved by the weapon in the hand and the closed panel, not by a preference.
       shooter::MeleeWeapon* m = heldMelee(b);
       return !onScreen(b, "WeaponStorePanel") && m && m->gameObject().name() == "Bat";
     }},
};

// Climbs from t through its parents and compares addresses, so a hit on a limb's collider counts
// for the whole character. A null t gives false.
bool inTree(const engine::Transform* t, const engine::GameObject& root) {
  for (; t; t = t->parent())
    if (&t->gameObject() == &root) return true;
  return false;
}

engine::Vector3 chest(const engine::GameObject& g) {
  // The offset is along the world's up axis: an object at height 3 is aimed at 4.2.
  return g.transform().position() + engine::Vector3(0, 1.2f, 0);
}

// A ragdoll thrown down by `body`: the bones of a "DeadBody" copy, falling free, close by.
bool ragdollBeside(Bot& bot, const engine::GameObject& body) {
  for (engine::Rigidbody* rb : bot.engine().findObjectsOfType<engine::Rigidbody>()) {
    // Physics does not move a kinematic body, so it cannot be one that is falling.
    if (rb->isKinematic()) continue;
    const engine::GameObject& root = rb->transform().root().gameObject();
    // rfind from position 0 can match only at the start, which makes this a prefix test:
    // "DeadBody(Clone)" passes and "OldDeadBody" does not.
    if (root.name().rfind("DeadBody", 0) == 0 &&
        engine::math::distance(root.transform().position(), body.transform().position()) < 3.0f)
      return true;
  }
  return false;
}

// The outcome does not say why the mission failed, so tick has to judge it by the phase. With no
// manager the answer is false.
bool arrested() {
  CustomGameManager* m = CustomGameManager::Instance.get();
  return m && m->outcome() == CustomGameManager::Outcome::Failed;
}

}  // namespace

// Compares straight-line distances, not path lengths, and keeps the first found on a tie. The
// player must exist.
AICharacterControl* StreetTask::nearestPedestrian(Bot& bot) const {
  engine::GameObject* p = bot.player();
  AICharacterControl* best = nullptr;
  float bestDistance = 0;
  for (AICharacterControl* c : bot.engine().findObjectsOfType<AICharacterControl>()) {
    if (c->isDead() || !c->isActiveAndEnabled()) continue;
    // A fighter beaten with a bat fights back; with a gun it falls before it gets close.
    if (weapon_ == Weapon::Bat && c->getComponent<StreetFighter>()) continue;
    const float d = engine::math::distance(p->transform().position(), c->transform().position());
    // The first candidate is taken whatever its distance; against the initial bestDistance of 0
    // none would ever be nearer.
    if (!best || d < bestDistance) best = c, bestDistance = d;
  }
  return best;
}

// Casts from the camera to the target's chest and lets the first hit outside the player's own tree
// decide, which relies on hits coming nearest first. A line that meets nothing else is not a clear
// shot.
bool StreetTask::clearShot(Bot& bot, const engine::GameObject& target) const {
  const engine::Transform* cam = bot.camera();
  engine::GameObject* p = bot.player();
  if (!cam || !p) return false;
  const engine::Vector3 from = cam->position();
  const engine::Vector3 to = chest(target);
  // The ray runs a metre past the aim point, 11 m for a chest 10 m away, so a collider lying
  // slightly behind that point is still met.
  for (const auto& hit : engine::Physics::raycastAll(
           from, to - from, engine::math::distance(from, to) + 1.0f,
           engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
    const engine::Transform* t = hit.collider ? &hit.collider->transform() : hit.transform;
    if (inTree(t, *p)) continue;
    return inTree(t, target);
  }
  return false;
}

BotStatus StreetTask::begin(Bot& bot) {
  if (!bot.player())
    return BotStatus::failed(
        fmt::format("street: there is no object tagged \"{}\"", Bot::kPlayerTag));
  // Without a manager arrested() stays false and the task could never succeed, so it fails at
  // once.
  if (!CustomGameManager::Instance.get())
    return BotStatus::failed("street: the scene has no mission manager to arrest the player");
  startTime_ = bot.time();
  phase_ = weapon_ == Weapon::Bat ? Phase::Arming : Phase::Hunting;
  return BotStatus::running();
}

BotStatus StreetTask::arm(Bot& bot) {
  bot.stopMoving();
  // A step is done only after its own tap, so a state that already holds skips no tap.
  while (storeStep_ < kStoreSteps && tapped_ && kBuyTheBat[storeStep_].done(bot)) {
    bot.say(fmt::format("street: {}: done at {:.1f} s (cash {})", kBuyTheBat[storeStep_].what,
                        bot.time() - startTime_, engine::Prefs::getInt("TotalCash")));
    // Clearing tapped_ also ends the loop, so one call finishes at most one step. The next button
    // can still be tapped in the same call, because lastTap_ is put far back.
    ++storeStep_;
    tapped_ = false;
    lastTap_ = -1e9;
  }
  if (storeStep_ == kStoreSteps) {
    phase_ = Phase::Hunting;
    // The clock starts again here, so the times reported for the hunt leave out the shopping.
    startTime_ = bot.time();
    return BotStatus::running();
  }
  const auto& step = kBuyTheBat[storeStep_];
  // Counted from the first tap, because retries keep moving lastTap_: a step first tapped at 20.0
  // s fails once 28.0 s has passed, however many taps came between. A button not yet tapped is
  // under no such limit.
  if (tapped_ && bot.time() - firstTap_ > 8.0)
    return BotStatus::failed(
        fmt::format("street: {}: nothing came of tapping \"{}\"", step.what, step.button));
  // Tapped again now and then: a tap that fell before the panel was up did nothing.
  if (bot.time() - lastTap_ < 1.0) return BotStatus::running();
  std::string why;
  if (bot.pressButton(step.button, why)) {
    // This has to come before tapped_ is set, or the first tap's time would not be recorded.
    if (!tapped_) firstTap_ = bot.time();
    tapped_ = true;
    lastTap_ = bot.time();
  }
  return BotStatus::running();
}

// Plans a route when none is under way or the last plan is replan seconds old, then takes a step
// along it in the same call. With replan at 1.0, a plan made at 30.0 s is renewed from 31.0 s,
// which keeps up with a moving target. Clearing walking_ forces a new plan on the next call.
BotStatus StreetTask::walkTo(Bot& bot, const engine::Vector3& where, double replan) {
  if (!walking_ || bot.time() - lastPlan_ >= replan) {
    std::string why;
    walking_ = walker_.start(bot, where, why);
    lastPlan_ = bot.time();
    if (!walking_) return BotStatus::failed("street: " + why);
  }
  std::string why;
  // Only Stuck is told apart. Arrival also returns running, so callers judge by distance or by the
  // mission's outcome.
  if (walker_.step(bot, why) == NavWalker::Progress::Stuck)
    return BotStatus::failed("street: " + why);
  return BotStatus::running();
}

BotStatus StreetTask::hunt(Bot& bot) {
  AICharacterControl* victim = victim_.get();
  // A brain that died removes itself at the end of its frame; its body stays a while.
  const bool fell = (victim && victim->isDead()) || (!victim && victimBody_);
  // victimBody_ is held apart from victim_ so that a vanished brain with its body still there
  // reads as a fall. When both are gone nothing is counted, and the code below looks for another
  // pedestrian.
  if (fell) {
    // Fire and stick are let go here because this branch returns before shoot or swing could do
    // it.
    bot.setFire(false);
    bot.stopMoving();
    // toThePolice counts its wait for a car from this moment.
    downAt_ = bot.time();
    if (weapon_ == Weapon::Bat) {
      // Checked in the very call that notices the fall, so the ragdoll must already be there.
      if (!ragdollBeside(bot, *victimBody_))
        return BotStatus::failed("street: the beaten pedestrian fell without a ragdoll");
      bot.say(fmt::format("street: \"{}\" beaten down at {:.1f} s with {} swings, a ragdoll falls",
                          victimBody_->name(), bot.time() - startTime_, shots_));
    } else {
      bot.say(fmt::format("street: \"{}\" shot down at {:.1f} s with {} shots", victimBody_->name(),
                          bot.time() - startTime_, shots_));
    }
    phase_ = Phase::ToThePolice;
    // Drops the route to the pedestrian, so the first walk to the car is planned at once.
    walking_ = false;
    return BotStatus::running();
  }
  if (!victim) {
    victim = nearestPedestrian(bot);
    if (!victim) {
      bot.stopMoving();
      return BotStatus::running();  // the spawner fills the street in a moment
    }
    // The choice holds until this pedestrian falls or is gone; a nearer one passing by does not
    // draw the bot away.
    victim_.reset(victim);
    victimBody_.reset(&victim->gameObject());
    walking_ = false;
    bot.say(fmt::format("street: after \"{}\", {:.0f} m away", victim->name(),
                        engine::math::distance(bot.player()->transform().position(),
                                               victim->transform().position())));
  }
  return weapon_ == Weapon::Bat ? swing(bot, victim->gameObject())
                                : shoot(bot, victim->gameObject());
}

// Aims on every call, even while walking, then stands and fires once the target is in range and in
// clear sight. Otherwise it lets go of the trigger and walks closer.
BotStatus StreetTask::shoot(Bot& bot, const engine::GameObject& target) {
  const float distance =
      engine::math::distance(bot.player()->transform().position(), target.transform().position());
  bot.aimAt(chest(target), 0.5f);
  if (distance <= kEngageRange && clearShot(bot, target)) {
    bot.stopMoving();
    walking_ = false;
    // clearShot asks whether the target could be hit; this second ray, along the camera's own
    // forward axis, asks whether the aim has come round to it. It reaches 28 m, twice the engage
    // range, as that range is measured from the player and not from the camera.
    const engine::Transform* cam = bot.camera();
    bool onTarget = false;
    if (cam)
      for (const auto& hit : engine::Physics::raycastAll(
               cam->position(), cam->forward(), kEngageRange * 2,
               engine::Physics::kDefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore)) {
        const engine::Transform* t = hit.collider ? &hit.collider->transform() : hit.transform;
        if (inTree(t, *bot.player())) continue;
        onTarget = inTree(t, target);
        break;
      }
    // Fire is pressed only if it was not pressed on the call before, so each shot is a fresh pull:
    // four calls on target give press, release, press, release, and shots_ grows by two.
    const bool press = onTarget && !fireHeld_;
    shots_ += press ? 1 : 0;
    fireHeld_ = press;
    bot.setFire(press);
    return BotStatus::running();
  }
  // Forgetting the held trigger lets the next call on target fire at once.
  fireHeld_ = false;
  bot.setFire(false);
  return walkTo(bot, target.transform().position(), 1.0);
}

// Up to the body, turned to face it, a swing a second while it stands within reach. A hit
// pedestrian stands still for a while, so the next swing finds it where the last one did.
BotStatus StreetTask::swing(Bot& bot, const engine::GameObject& target) {
  const engine::Transform& me = bot.player()->transform();
  engine::Vector3 to = target.transform().position() - me.position();
  // Height is dropped, so reach and direction are judged on the ground plane.
  to.y = 0;
  const float distance = engine::math::magnitude(to);
  bot.aimAt(chest(target), 5.0f);
  // Released on every call and pressed again only for a swing, so each swing is a new press.
  bot.setFire(false);
  // Beyond 4 m the walker finds the way; nearer than that the bot steers straight at the target.
  // Clearing walking_ means a pedestrian that gets away again is followed on a new route.
  if (distance > 4.0f) return walkTo(bot, target.transform().position(), 1.0);
  walking_ = false;
  // Within a millimetre there is no usable direction, so the player's own forward replaces a
  // division by almost zero.
  const engine::Vector3 dir = distance > 1e-3f ? to / distance : me.forward();
  engine::Vector3 facing = me.forward();
  facing.y = 0;
  // The dot product of unit vectors is the cosine of the angle between them: 10 degrees gives
  // about 0.985 and passes, 20 degrees about 0.940 and does not.
  const bool ahead = glm::dot(engine::math::normalized(facing), dir) > 0.97f;  // within 14 deg
  if (distance > kSwingRange) {
    // Faster than a walking pedestrian all the way in (a walk's throw would only keep pace).
    bot.steer(dir * (distance > 1.4f ? 1.0f : 0.6f));
    return BotStatus::running();
  }
  if (!ahead) {
    bot.steer(dir * 0.05f);  // a touch of the stick turns the body on the spot
    return BotStatus::running();
  }
  bot.stopMoving();
  // After a swing at 50.0 s the next may come from 51.0 s. The first is not delayed, since
  // lastSwing_ starts far in the past. shots_ counts swings made, whether or not they land.
  if (bot.time() - lastSwing_ >= kSwingEvery) {
    bot.setFire(true);
    lastSwing_ = bot.time();
    ++shots_;
  }
  return BotStatus::running();
}

BotStatus StreetTask::toThePolice(Bot& bot) {
  // Tested before the car is looked up, so an arrest ends the task even if no car was ever found.
  if (arrested()) {
    bot.stopMoving();
    phase_ = Phase::Arrested;
    return BotStatus::succeeded(
        fmt::format("street: arrested by the police car {:.1f} s after the pedestrian {}",
                    bot.time() - downAt_, weapon_ == Weapon::Bat ? "was beaten down" : "fell"));
  }
  if (!police_) {
    engine::GameObject* car = bot.engine().findWithTag(kPoliceTag);
    if (!car) {
      // The limit holds only while no car is known: with the fall at 40.0 s, the search gives up
      // after 45.0 s.
      if (bot.time() - downAt_ > 5.0) return BotStatus::failed("street: no police car came");
      return BotStatus::running();
    }
    // The car's root carries the body; its arrest zone is a child with the same tag.
    while (car->parentObject() && car->parentObject()->compareTag(kPoliceTag))
      car = car->parentObject();
    police_.reset(car);
    bot.say(fmt::format(
        "street: a police car at {:.0f} m",
        engine::math::distance(bot.player()->transform().position(), car->transform().position())));
  }
  bot.aimAt(police_->transform().position() + engine::Vector3(0, 1, 0), 2.0f);
  // No distance ends this walk; it goes on until arrested() turns true. The route is renewed every
  // two seconds, half as often as for a pedestrian.
  return walkTo(bot, police_->transform().position(), 2.0);
}

BotStatus StreetTask::tick(Bot& bot) {
  // Tested before the phase, so a death fails the task even if the mission has failed as well.
  if (bot.playerDead()) return BotStatus::failed("street: the player died");
  switch (phase_) {
    case Phase::Arming:
      if (arrested()) return BotStatus::failed("street: the mission failed before any crime");
      return arm(bot);
    case Phase::Hunting:
      // No pedestrian has fallen yet, so a failed mission cannot be the arrest this task is after.
      if (arrested()) return BotStatus::failed("street: the mission failed before any crime");
      return hunt(bot);
    case Phase::ToThePolice:
      return toThePolice(bot);
    // toThePolice has already returned success on entering this phase; a further call just reports
    // running.
    case Phase::Arrested:
      break;
  }
  return BotStatus::running();
}

std::string StreetTask::progress(Bot& bot) const {
  engine::GameObject* p = bot.player();
  switch (phase_) {
    case Phase::Arming:
      return storeStep_ < kStoreSteps ? std::string(kBuyTheBat[storeStep_].what) : "armed";
    case Phase::Hunting:
      // The references can be empty between targets, so each is tested before its name or position
      // is read.
      if (victim_ && p)
        return fmt::format(
            "hunting \"{}\", {:.1f} m away, {} {}", victim_->name(),
            engine::math::distance(p->transform().position(), victim_->transform().position()),
            shots_, weapon_ == Weapon::Bat ? "swings" : "shots");
      return "looking for a pedestrian";
    case Phase::ToThePolice:
      if (police_ && p)
        return fmt::format(
            "walking to the police car, {:.1f} m away",
            engine::math::distance(p->transform().position(), police_->transform().position()));
      return "waiting for the police car";
    case Phase::Arrested:
      return "arrested";
  }
  return "";
}

}  // namespace bot
