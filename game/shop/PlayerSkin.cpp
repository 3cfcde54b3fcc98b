/*
 * Sets a material's texture to a skin and its colour to white.
 */
#include "game/shop/PlayerSkin.h"

namespace PlayerSkin {

void wear(engine::MaterialAsset& material, const std::string& skin) {
  material.material.mainTexture = skin;
  material.material.color = engine::Color{1, 1, 1, 1};
}

}  // namespace PlayerSkin
