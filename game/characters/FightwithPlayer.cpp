/*
 * Tracks whether the player is within reach and switches the fighter's limb colliders. Trigger
 * entries and exits add to and take from touching_, and isClosed is worked out from that list.
 * Separately, the animation events, registered by name, all pass through setLimb, which does the
 * switching for one limb.
 */
#include "game/characters/FightwithPlayer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/SphereCollider.h"
#include "game/characters/AICharacterControl.h"
#include "game/characters/StreetLife.h"
#include "kits/shooter/MeleeHitBox.h"

SKYWAY_REGISTER(FightwithPlayer)
    .method("EnableLeftCollider", &FightwithPlayer::EnableLeftCollider)
    .method("EnableRightCollider", &FightwithPlayer::EnableRightCollider)
    .method("EnableLegCollider", &FightwithPlayer::EnableLegCollider)
    .method("disbleLeftCollider", &FightwithPlayer::disbleLeftCollider)
    .method("disableRightCollider", &FightwithPlayer::disableRightCollider)
    .method("disableLegCollider", &FightwithPlayer::disableLegCollider);

namespace {
constexpr const char* kPlayerTag = "Player";

// Climbs from the collider to the top of its hierarchy, so a collider on an untagged child, such
// as a hand, still counts when an object above it carries the tag.
bool isPlayer(const engine::Collider& c) {
  for (const engine::Transform* t = &c.transform(); t; t = t->parent())
    if (t->gameObject().compareTag(kPlayerTag)) return true;
  return false;
}
}  // namespace

void FightwithPlayer::describe(engine::Fields& f) {
  Component::describe(f);
  f("leftHandCollider", leftHandCollider)("rightHandCollider", rightHandCollider)(
      "RightlegCollider", RightlegCollider)("Player", Player)("aiCharacter", aiCharacter)(
      "isClosed", isClosed);
}

// References set in the scene are kept; only empty ones are looked up.
void FightwithPlayer::start() {
  if (!Player) Player = gameObject().engine().findWithTag(kPlayerTag);
  if (!aiCharacter) aiCharacter = getComponent<AICharacterControl>();
}

void FightwithPlayer::onTriggerEnter(engine::Collider& other) {
  if (!isPlayer(other)) return;
  // The same collider may be listed more than once, one entry for each trigger it entered.
  // Duplicates must stay, or the first exit would clear them all.
  touching_.emplace_back(&other);
  isClosed = true;
}

void FightwithPlayer::onTriggerExit(engine::Collider& other) {
  if (!isPlayer(other)) return;
  auto it = std::find_if(touching_.begin(), touching_.end(),
                         [&](const engine::Ref<engine::Collider>& c) { return c.get() == &other; });
  // Takes out one entry only. With two player colliders inside two triggers there are four
  // entries, and after three exits isClosed is still true.
  if (it != touching_.end()) touching_.erase(it);
  // References whose collider no longer exists are dropped here as well, so they cannot hold
  // isClosed at true.
  std::erase_if(touching_, [](const engine::Ref<engine::Collider>& c) { return !c; });
  isClosed = !touching_.empty();
}

void FightwithPlayer::setLimb(const engine::Ref<engine::SphereCollider>& limb, bool on,
                              const char* line) {
  engine::Log::info(line);
  engine::SphereCollider* c = limb.get();
  if (!c) {
    // The log line is part of the warning's key, so enabling and disabling a missing limb are
    // reported separately.
    characters::StreetLife::warnOnce(
        gameObject().engine(), std::string("limb:") + line,
        "FightwithPlayer on '" + name() + "': no collider for \"" + line + "\"");
    return;
  }
  // The hit box is optional. The collider is switched below with or without one.
  if (auto* hitBox = c->gameObject().getComponent<shooter::MeleeHitBox>()) hitBox->setActive(on);
  c->setEnabled(on);
}

void FightwithPlayer::EnableLeftCollider() {
  setLimb(leftHandCollider, true, "Enable Left Hand Collider");
}
void FightwithPlayer::EnableRightCollider() {
  setLimb(rightHandCollider, true, "Enable Right Hand Collider");
}
void FightwithPlayer::EnableLegCollider() {
  setLimb(RightlegCollider, true, "Enable leg Hand Collider");
}
void FightwithPlayer::disbleLeftCollider() {
  setLimb(leftHandCollider, false, "Disable Left Hand Collider");
}
void FightwithPlayer::disableRightCollider() {
  setLimb(rightHandCollider, false, "Disable Right Hand Collider");
}
void FightwithPlayer::disableLegCollider() {
  setLimb(RightlegCollider, false, "Disable Leg Collider");
}
