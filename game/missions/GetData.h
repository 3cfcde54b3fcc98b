#pragma once
// A row of "more games" thumbnail buttons filled from the menu's more-games reader; a pressed
// thumbnail opens its store link.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/missions/MoreGamesReader.h"

class GetData : public engine::Component {
 public:
  engine::Ref<MoreGamesReader> readData;
  std::vector<engine::Ref<engine::Button>> LevelThumbnails;
  std::vector<std::string> playStoreLinks;

  void describe(engine::Fields& f) override;
  void start() override;

  void OnBtnClick(int index);
};
