/*
 * Passes advert requests to the AdsManager, looked up afresh on each call so that its absence is
 * handled every time.
 */
#include "game/missions/MissionAds.h"

#include "game/ads/AdsManager.h"
#include "game/state/Constants.h"

namespace missions {

void MissionAds::requestInterstitial(engine::Engine& e) {
  if (AdsManager* ads = AdsManager::Instance.get(e)) ads->ShowInterstitial(false);
}

bool MissionAds::hasRewardedVideo(engine::Engine& e) {
  AdsManager* ads = AdsManager::Instance.get(e);
  return ads && ads->HasRewardedVideo();
}

bool MissionAds::watchVideoFor(engine::Engine& e, int cash) {
  AdsManager* ads = AdsManager::Instance.get(e);
  if (!ads || !ads->HasRewardedVideo()) return false;
  // Captured by value, so the amount is still there when the video completes after this call.
  ads->ShowRewardedAd([cash] { Constants::SetTotalCash(cash); });
  return true;
}

}  // namespace missions
