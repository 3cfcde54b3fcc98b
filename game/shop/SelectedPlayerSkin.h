#pragma once
// Dresses the shared player material in the skin of the selected player the save data names
// ("SelectedPlayer"), so a game started straight into the gameplay scene, or started again
// after the program closed, shows the character chosen in the menu. A name it does not know
// (or none) leaves the material as it is: the skin the menu set in this run, or the figure's
// own shirt.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MaterialAsset.h"

class SelectedPlayerSkin : public engine::Component {
 public:
  std::shared_ptr<engine::MaterialAsset> playerMaterial;
  std::vector<std::string> playerNames;    // the characters' names, as the save keeps them
  std::vector<std::string> playerTexture;  // the skin of each name, by the same index

  void describe(engine::Fields& f) override;
  void awake() override;

  // Puts the skin of `name` on the material; false (nothing changed) for an unknown name.
  bool dress(const std::string& name);
};
