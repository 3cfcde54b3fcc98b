/*
 * Builds the store links by joining a host stripped of trailing slashes, a fixed path and a
 * percent-encoded query value. A finished link then goes to the engine's URL opener.
 */
#include "game/frontend/StoreLinks.h"

#include "engine/core/Application.h"

namespace {

// The host without a trailing slash, so "host/" and "host" give the same links.
std::string trimmedHost(const std::string& host) {
  std::string h = host;
  while (!h.empty() && h.back() == '/') h.pop_back();
  return h;
}

}  // namespace

std::string StoreLinks::percentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Reading bytes as unsigned keeps c >> 4 within 0 to 15; a negative char would index outside
  // kHex.
  for (unsigned char c : value) {
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      // High four bits first, then the low four: a space is 0x20 and becomes %20.
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

std::string StoreLinks::appDetails(std::string_view applicationId) const {
  return trimmedHost(storeHost) + "/store/apps/details?id=" + percentEncode(applicationId);
}

std::string StoreLinks::developerPage() const {
  return trimmedHost(storeHost) + "/store/apps/developer?id=" + percentEncode(developerName);
}

bool StoreLinks::open(const std::string& url) {
  return engine::Application::openURL(url);
}
