/*
 * Displays a banner, reusing a matching one even while it is still loading.
 */
#include "kits/ads/BannerAgent.h"

namespace ads {

void BannerAgent::display() {
  if (!sdk_.holdsBanner(size_, position_)) sdk_.loadBanner(size_, position_);
  sdk_.displayBanner();
}

}  // namespace ads
