/*
 * Picks the application key; a variable set to an empty value counts as unset.
 */
#include "kits/ads/AdSettings.h"

#include <cstdlib>

namespace ads {

std::string AdSettings::appKeyFromEnvironment(const std::string& fallback) {
  const char* env = std::getenv("SKYWAY_ADS_APP_KEY");
  return env && *env ? std::string(env) : fallback;
}

}  // namespace ads
