#pragma once
// The outbound links of the menu: this application's store page, the maker's developer page and
// the privacy-policy page, built from settings a scene can change. Query values are
// percent-encoded, and the links only ever leave through the safe URL opener.

#include <string>
#include <string_view>

#include "engine/core/Fields.h"

struct StoreLinks {
  std::string storeHost = "https://play.google.com";
  std::string developerName = "Skyway Games";
  std::string privacyPolicyAddress = "https://skyway-games.example/privacy-policy";

  void describe(engine::Fields& f) {
    f("storeHost", storeHost)("developerName", developerName)("privacyPolicyAddress",
                                                             privacyPolicyAddress);
  }

  // storeHost + "/store/apps/details?id=" + the encoded identifier.
  std::string appDetails(std::string_view applicationId) const;
  // storeHost + "/store/apps/developer?id=" + the encoded developer name.
  std::string developerPage() const;

  // Opens a link through engine::Application::openURL; false when it was refused.
  static bool open(const std::string& url);
  // RFC 3986 query-value encoding: unreserved characters stay, every other byte is %XX.
  static std::string percentEncode(std::string_view value);
};
