#pragma once
// The game's build list of scenes.

#include <vector>

#include "engine/core/SceneManager.h"

namespace app {

// 0 the advert splash, 1 the main menu, 2 the gameplay scene. The menu is also asked for by
// its other name; "Gameplay" finds "gameplay" because names match without regard to case.
inline std::vector<engine::SceneEntry> buildList() {
  return {{0, "Splash"}, {1, "MainMenuOlvy", {"MainMenuWendle"}}, {2, "gameplay"}};
}

}  // namespace app
