#pragma once
// Limits every web request runs under. Downloads are untrusted: every one is bounded in time,
// size and where it may be redirected.

#include <cstddef>

namespace engine {

struct WebRequestOptions {
  long connectTimeoutSeconds = 10;
  // A transfer slower than this many bytes per second for lowSpeedSeconds is dropped as stalled.
  long lowSpeedBytesPerSecond = 1;
  long lowSpeedSeconds = 20;
  // Every request ends within this many seconds, however steadily a server trickles.
  long totalTimeoutSeconds = 30;
  // A request still running after this long stops holding one of the service's regular slots,
  // so a few slow servers cannot keep every other download waiting (see WebService).
  long slowAfterSeconds = 5;
  size_t maxBytes = 16u << 20;
  long maxRedirects = 5;
  // Decoded pictures above this many pixels are refused before decoding.
  long long maxImagePixels = 4096LL * 4096LL;
};

}  // namespace engine
