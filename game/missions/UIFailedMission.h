#pragma once
// The mission failed screen; showing it also asks for an interstitial.

#include "game/missions/MissionResultScreen.h"

class UIFailedMission : public MissionResultScreen {
 protected:
  void shown() override;
};
