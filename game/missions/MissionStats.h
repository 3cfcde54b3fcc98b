#pragma once
// One entry of the downloaded list of other games shown on the menu's pop-up card.

#include <string>

#include "engine/core/Fields.h"

struct MissionStats {
  std::string name;
  std::string status;
  std::string bundle_id;
  std::string thumbnail_id;
  std::string game_link;
  int index = 0;

  void describe(engine::Fields& f) {
    f("name", name)("status", status)("bundle_id", bundle_id)("thumbnail_id", thumbnail_id)(
        "game_link", game_link)("index", index);
  }
  bool operator==(const MissionStats&) const = default;
};
