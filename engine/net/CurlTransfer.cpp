/*
 * Performs one blocking GET with libcurl and turns the outcome into either a body or an error
 * text. get() checks the scheme, sets the limits on an easy handle and gives one TransferState to
 * three callbacks, which run on the calling thread inside curl_easy_perform. They collect the
 * body, remember the latest status line and watch the abort flag. Afterwards get() combines the
 * result code, that state and the HTTP status into one message; a result with an error carries no
 * body.
 */
#include "engine/net/CurlTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include <fmt/format.h>

namespace engine {
namespace {

// Points into the caller's result and abort flag, so it must not outlive the get() call that sets
// it up.
struct TransferState {
  std::string* body;
  size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* abort;
  std::string statusLine;  // of the last response, after redirects
};

size_t writeBody(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<TransferState*>(user);
  const size_t n = size * count;
  // The announced size may be absent or a lie: count what actually arrives.
  if (s.body->size() + n > s.maxBytes) {
    // Returning less than n makes libcurl stop with a general write error; this flag is what lets
    // get() name the size limit as the cause.
    s.tooLarge = true;
    return 0;
  }
  s.body->append(data, n);
  return n;
}

size_t readHeader(char* data, size_t size, size_t count, void* user) {
  auto& s = *static_cast<TransferState*>(user);
  const size_t n = size * count;
  std::string_view line(data, n);
  // Header lines of each response in a redirect chain pass through here, so a later status line
  // overwrites the earlier one. The data has no terminating zero, hence the view bounded by n.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    s.statusLine = std::string(line);
  }
  return n;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& s = *static_cast<TransferState*>(user);
  // A nonzero result ends curl_easy_perform with CURLE_ABORTED_BY_CALLBACK.
  return s.abort->load() ? 1 : 0;
}

// "HTTP/1.1 404 Not Found" -> "404 Not Found".
std::string statusText(const std::string& statusLine, long code) {
  // Without a space, as in an empty status line, the bare code is used: 404 gives "404".
  size_t space = statusLine.find(' ');
  if (space == std::string::npos) return std::to_string(code);
  return statusLine.substr(space + 1);
}

}  // namespace

void CurlTransfer::globalInit() {
  // Later calls do nothing, and a call made during the first one waits for it to end.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool CurlTransfer::isWebAddress(const std::string& url) {
  auto lower = [](std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
  };
  const std::string head = lower(std::string_view(url).substr(0, 8));
  return head.starts_with("http://") || head.starts_with("https://");
}

TransferResult CurlTransfer::get(const std::string& url, const WebRequestOptions& options,
                                 const std::atomic<bool>& abort) {
  TransferResult result;
  if (!isWebAddress(url)) {
    result.error = "Refused address: only http and https are allowed";
    return result;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.error = "Cannot start a web request";
    return result;
  }
  TransferState state{&result.body, options.maxBytes, false, &abort, {}};
  // Zeroed so that an empty buffer afterwards means libcurl gave no detail, and the generic text
  // for the code is used.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Keeps libcurl from using signals for timeouts, which is not safe with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // isWebAddress() sees only the first address; this holds every redirect to the same two schemes.
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
  // The low-speed limit alone lets a server that sends a byte now and then hold the request
  // forever: the whole transfer has a deadline too.
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
  // Lets libcurl refuse early when the announced size is too big; writeBody covers the rest.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &state);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, readHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &state);
  // Progress reports are off by default, and without them the abort flag would not be looked at.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &state);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "Skyway/1.0");

  const auto started = std::chrono::steady_clock::now();
  const CURLcode code = curl_easy_perform(curl);
  const auto took = std::chrono::steady_clock::now() - started;
  // Must be read before the cleanup frees the handle. It stays 0 when no response arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.responseCode);
  curl_easy_cleanup(curl);

  const std::string detail = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
  // Tested first because a refusal by writeBody arrives as a write error, which would otherwise
  // end up as "Request failed".
  if (state.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = fmt::format("Response larger than {} bytes", options.maxBytes);
  } else if (code == CURLE_ABORTED_BY_CALLBACK) {
    result.error = "Request aborted";
  } else if (code == CURLE_UNSUPPORTED_PROTOCOL) {
    result.error = "Refused address: only http and https are allowed (" + detail + ")";
  } else if (code == CURLE_TOO_MANY_REDIRECTS) {
    result.error = fmt::format("Too many redirects (more than {})", options.maxRedirects);
  } else if (code == CURLE_OPERATION_TIMEDOUT &&
             took >= std::chrono::seconds(options.totalTimeoutSeconds)) {
    // The stall, connect and total limits share one result code, so the measured time tells them
    // apart: with a total of 30 s, a stall dropped after 21 s goes to the next branch and keeps
    // libcurl's detail.
    result.error =
        fmt::format("Timed out: no complete answer within {} s", options.totalTimeoutSeconds);
  } else if (code == CURLE_OPERATION_TIMEDOUT) {
    result.error = "Timed out: " + detail;
  } else if (code == CURLE_COULDNT_CONNECT || code == CURLE_COULDNT_RESOLVE_HOST) {
    result.error = "Cannot connect to destination host: " + detail;
  } else if (code != CURLE_OK) {
    result.error = "Request failed: " + detail;
  } else if (result.responseCode >= 400) {
    // An HTTP error status is a successful transfer to libcurl, so it is checked only once the
    // code is CURLE_OK.
    result.error = "HTTP " + statusText(state.statusLine, result.responseCode);
  }
  // Drops a partial download or the server's error page.
  if (!result.error.empty()) result.body.clear();
  return result;
}

}  // namespace engine
