#pragma once
// One blocking HTTP(S) GET under the given limits. Runs on a worker thread.

#include <atomic>
#include <string>

#include "engine/net/WebRequestOptions.h"

namespace engine {

struct TransferResult {
  std::string body;
  std::string error;  // empty on success
  long responseCode = 0;
};

class CurlTransfer {
 public:
  // Must run once on the main thread before any worker starts.
  static void globalInit();
  static TransferResult get(const std::string& url, const WebRequestOptions& options,
                            const std::atomic<bool>& abort);
  // True for "http://..." and "https://..." (scheme in any case).
  static bool isWebAddress(const std::string& url);
};

}  // namespace engine
