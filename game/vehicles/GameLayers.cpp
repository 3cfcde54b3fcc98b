#include "game/vehicles/GameLayers.h"

#include "engine/core/Layers.h"

namespace game {

void GameLayers::nameLayers() {
  engine::Layers::setName(kMiniMap, "MiniMap");
}

}  // namespace game
