#pragma once
// The police threat meter of the HUD and its fine panel: a bar that fills toward the threat
// level, an icon that blinks red and blue at full threat, and the fine (pay 250 with cash, or
// watch a video for 200).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

class PoliceFine : public engine::Component {
 public:
  engine::Ref<engine::Image> iconPolice;
  engine::Ref<engine::Image> ThreatLevelFiller;
  engine::Ref<engine::GameObject> finePanel;
  engine::Ref<engine::Button> watchVideoBtn;
  engine::Ref<engine::Button> closeBtn;
  bool OnSiren = false;
  bool OnActive = false;
  int maxThreatLevel = 3;
  engine::Color ThreatColorBlink{1, 1, 1, 1};
  float fillThreat = 0;
  float targetFill = 0;
  engine::Ref<engine::Button> payingFineBtn;
  int FineValue = 250;

  void setThreatLevel(int level);
  void PayMyFine();
  void watchVideo();
  void closePanel();

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
};
