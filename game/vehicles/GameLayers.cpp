/*
 * Gives the minimap's layer number its name in the given engine.
 */
#include "game/vehicles/GameLayers.h"

#include "engine/core/Layers.h"

namespace game {

void GameLayers::nameLayers(engine::Engine& e) {
  engine::Layers::setName(e, kMiniMap, "MiniMap");
}

}  // namespace game
