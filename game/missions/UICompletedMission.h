#pragma once
// The mission completed screen.

#include "game/missions/MissionResultScreen.h"

class UICompletedMission : public MissionResultScreen {
 protected:
  void shown() override {}
};
