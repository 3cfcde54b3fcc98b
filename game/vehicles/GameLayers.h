#pragma once
// The object layers the game names on top of the engine's fixed ones. The app names them in its
// engine at start-up, before any scene loads; components look layers up by name.

namespace engine {
class Engine;
}

namespace game {

class GameLayers {
 public:
  // Ground and roofs the helicopter can rest on; also drawn by the minimap camera.
  static constexpr int kMiniMap = 8;

  static void nameLayers(engine::Engine& e);
};

}  // namespace game
