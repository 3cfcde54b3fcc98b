/*
 * Finds the player, copies its health into the bar every frame and passes the shooter hook's
 * requests on to the action button. start subscribes and then applies the current request, and
 * update does the polling. Both reach the player through follow, which refreshes the cached Health
 * along with it.
 */
#include "game/city/PlayerHud.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "kits/shooter/Health.h"
#include "kits/shooter/ShooterHooks.h"

SKYWAY_REGISTER_AS(city::PlayerHud, "PlayerHud");

namespace city {

void PlayerHud::describe(engine::Fields& f) {
  Component::describe(f);
  f("player", player)("playerTag", playerTag)("healthFill", healthFill)("actionButton",
                                                                         actionButton);
}

void PlayerHud::start() {
  shooter::ShooterHooks& hooks = shooter::ShooterHooks::current();
  hooks.onActionButton.subscribe([this](bool show) { showAction(show); }, this);
  subscribed_ = true;
  // A trigger that asked before the HUD woke still gets its button.
  showAction(hooks.actionButtonShown());
  follow();
}

void PlayerHud::follow() {
  if (!player && !playerTag.empty()) player = gameObject().engine().findWithTag(playerTag);
  // Looked up afresh with the player, so a player without Health clears the old reference and the
  // bar reads empty.
  health_ = player ? player->getComponent<shooter::Health>() : nullptr;
}

void PlayerHud::showAction(bool show) {
  if (actionButton && actionButton->activeSelf() != show) actionButton->setActive(show);
}

void PlayerHud::update() {
  if (!player) follow();
  if (!healthFill) return;
  // Read every frame: healing and respawns raise no event, and the division is cheap.
  float fill = 0;
  // 30 of 120 gives 0.25; a maxHealth of zero gives 0 instead of a division by zero.
  if (shooter::Health* h = health_.get())
    fill = h->maxHealth > 0 ? std::clamp(h->currentHealth / h->maxHealth, 0.0f, 1.0f) : 0.0f;
  healthFill->setFillAmount(fill);
}

void PlayerHud::onDestroy() {
  // subscribed_ is set only in start, so a HUD destroyed before starting leaves the hooks alone.
  if (subscribed_) shooter::ShooterHooks::current().onActionButton.unsubscribeKey(this);
}

}  // namespace city
