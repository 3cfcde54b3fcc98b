#pragma once
// The menu's pop-up card advertising one of the maker's other games, picked from a list
// downloaded at start. The card stays hidden unless the list and its picture both arrive.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/missions/MissionStats.h"

class DynamicMissionScreen : public engine::Component {
 public:
  std::string link;  // address of the JSON list
  // Host of the file-hosting service the pictures come from; empty for the configured one.
  std::string fileHost;
  engine::Ref<engine::Text> txt_Name;
  engine::Ref<engine::Image> img_Game;
  engine::Ref<engine::Button> btn_GetIt;
  engine::Ref<engine::Button> btn_Close;

  MissionStats currentStats;
  std::vector<std::optional<MissionStats>> org_MissionStats;
  engine::Ref<engine::CanvasGroup> canvasGroup;

  void describe(engine::Fields& f) override;
  void awake() override;
  void start() override;

  void OpenScreen();
  void OnClose();
  void OnGetIt();

  engine::Routine DownloadList();
  engine::Routine DownloadPicture();
};
