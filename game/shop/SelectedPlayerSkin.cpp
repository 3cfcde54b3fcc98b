/*
 * Looks up the saved player name when the component awakes and puts the matching skin on the
 * shared material, logging a warning if dress finds none.
 */
#include "game/shop/SelectedPlayerSkin.h"

#include "engine/core/Log.h"
#include "game/shop/PlayerSkin.h"
#include "game/state/EventHandlers.h"

SKYWAY_REGISTER(SelectedPlayerSkin);

void SelectedPlayerSkin::describe(engine::Fields& f) {
  Component::describe(f);
  f("playerMaterial", playerMaterial)("playerNames", playerNames)("playerTexture", playerTexture);
}

void SelectedPlayerSkin::awake() {
  const std::string name = EventHandlers::getPlayerSelected();
  if (name.empty()) return;  // nobody chosen yet: the figure keeps its own shirt
  if (!dress(name)) engine::Log::warning("SelectedPlayerSkin: no skin for \"" + name + "\"");
}

bool SelectedPlayerSkin::dress(const std::string& name) {
  if (!playerMaterial || name.empty()) return false;
  // The lists pair up by index and the shorter one sets the limit: with three names and two
  // textures, the third name is not reached.
  for (size_t i = 0; i < playerNames.size() && i < playerTexture.size(); ++i) {
    if (playerNames[i] != name) continue;
    PlayerSkin::wear(*playerMaterial, playerTexture[i]);
    return true;
  }
  return false;
}
