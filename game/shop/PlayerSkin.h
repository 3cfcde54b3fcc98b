#pragma once
// How a skin goes on the shared player material: the menu's carousel and the gameplay scene's
// selected-player skin dress it the same way.

#include <string>

#include "engine/render/MaterialAsset.h"

namespace PlayerSkin {

// The skin carries the colours, so the material shows it untinted.
void wear(engine::MaterialAsset& material, const std::string& skin);

}  // namespace PlayerSkin
