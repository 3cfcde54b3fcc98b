#pragma once
// The places where a game plugs its own reactions into the shooter kit without the kit knowing
// the game's types: the player's death, an enemy's death, the action button, and projectile hits
// on objects that carry a given component. One set per engine.

#include <functional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {
class Collider;
}

namespace shooter {

class Health;

// What a projectile's ray did, as hit handlers see it.
struct ProjectileHit {
  engine::Collider* collider = nullptr;
  engine::GameObject* object = nullptr;  // the collider's object
  engine::Vector3 point{0};
  engine::Vector3 normal{0};
  engine::Vector3 direction{0};  // the ray's direction, normalised
  float distance = 0;            // from the projectile's start position
  float damage = 0;              // after the distance fall-off
  engine::GameObject* sender = nullptr;
};

class ShooterHooks {
 public:
  ShooterHooks();
  ShooterHooks(const ShooterHooks&) = delete;
  ShooterHooks& operator=(const ShooterHooks&) = delete;

  // The running engine's hooks.
  static ShooterHooks& current();

  // The player's health reached 0 for the first time; raised before the health's own death
  // event, so a game-over runs before any other reaction.
  engine::Event<Health&> onPlayerDead;
  // An AI enemy died; raised after its own death event, once per enemy.
  engine::Event<Health&> onEnemyDead;
  // A generic action wants its button shown (true) or hidden (false).
  engine::Event<bool> onActionButton;

  void showActionButton(bool show) { onActionButton.raise(show); }
  bool actionButtonShown() const { return actionShown_; }

  // Calls `handler` whenever a projectile hits a collider whose object carries a T (and, when
  // `requiredTag` is not empty, whose collider object has that tag). Handlers run in the order
  // they were added.
  template <class T>
  requires std::is_base_of_v<engine::Component, T>
  void addHitHandler(std::function<void(T&, const ProjectileHit&)> handler,
                     std::string requiredTag = {}) {
    HitHandler h;
    h.type = typeid(T);
    h.requiredTag = std::move(requiredTag);
    h.find = [](engine::GameObject& g) -> engine::Component* { return g.getComponent<T>(); };
    h.call = [fn = std::move(handler)](engine::Component& c, const ProjectileHit& hit) {
      fn(static_cast<T&>(c), hit);
    };
    hitHandlers_.push_back(std::move(h));
  }
  void clearHitHandlers() { hitHandlers_.clear(); }
  size_t hitHandlerCount() const { return hitHandlers_.size(); }

  // Runs the matching handlers for one hit; returns how many ran.
  int dispatchHit(const ProjectileHit& hit) const;

 private:
  struct HitHandler {
    std::type_index type = typeid(void);
    std::string requiredTag;
    engine::Component* (*find)(engine::GameObject&) = nullptr;
    std::function<void(engine::Component&, const ProjectileHit&)> call;
  };
  std::vector<HitHandler> hitHandlers_;
  bool actionShown_ = false;
  engine::SubscriptionId actionWatch_ = 0;
};

}  // namespace shooter
