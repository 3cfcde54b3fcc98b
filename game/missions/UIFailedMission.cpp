/*
 * Registers the failed screen and requests an interstitial when it is shown.
 */
#include "game/missions/UIFailedMission.h"

#include "engine/core/GameObject.h"
#include "game/missions/MissionAds.h"

SKYWAY_REGISTER(UIFailedMission).base<MissionResultScreen>();

void UIFailedMission::shown() { missions::MissionAds::requestInterstitial(gameObject().engine()); }
