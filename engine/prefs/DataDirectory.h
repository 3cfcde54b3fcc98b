#pragma once
// Where the game keeps its save data.

#include <string>

namespace engine {

// `cliDir` when given; else $SKYWAY_DATA_DIR; else $XDG_DATA_HOME/skyway; else
// ~/.local/share/skyway. Empty variables count as unset.
std::string dataDirectory(const std::string& cliDir = "");

}  // namespace engine
