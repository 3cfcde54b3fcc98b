#pragma once
// One download of text or of a picture. It runs on a worker thread and finishes on the main
// thread, in the frame's first phase; routines wait for it with `co_await WaitForRequest(r)`.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/net/ImageAsset.h"

namespace engine {

enum class WebRequestKind { Text, Image };

class WebRequest {
 public:
  WebRequest(std::string url, WebRequestKind kind) : url_(std::move(url)), kind_(kind) {}
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // Requests through the running engine's web service.
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> GetTexture(std::string url);

  const std::string& url() const { return url_; }
  WebRequestKind kind() const { return kind_; }

  // Main-thread view: all below is valid once isDone() is true.
  bool isDone() const { return done_; }
  bool succeeded() const { return done_ && error_.empty(); }
  // Empty on success; otherwise says what went wrong in words.
  const std::string& error() const { return error_; }
  long responseCode() const { return responseCode_; }
  const std::string& text() const { return body_; }
  std::shared_ptr<ImageAsset> texture() const { return image_; }

  // Runs on the main thread when the request finishes (at once if it already has).
  void onDone(std::function<void(WebRequest&)> callback);
  // Stops the transfer; the request then finishes with an error.
  void abort() { abort_ = true; }

 private:
  friend class WebService;

  std::string url_;
  WebRequestKind kind_;
  // Written by the worker, read by the main thread after `finished_`.
  std::string body_;
  std::string error_;
  long responseCode_ = 0;
  std::shared_ptr<ImageAsset> image_;
  std::atomic<bool> finished_{false};
  std::atomic<bool> abort_{false};
  std::thread worker_;
  // Main thread: when the worker started, and after how long it stops holding a regular slot.
  std::chrono::steady_clock::time_point startedAt_;
  std::chrono::seconds slowAfter_{0};
  // Main thread only.
  bool done_ = false;
  std::vector<std::function<void(WebRequest&)>> callbacks_;
};

namespace detail {
struct WebRequestAwaiter {
  std::shared_ptr<WebRequest> request;
  bool await_ready() const noexcept { return !request || request->isDone(); }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = WaitKind::Until;
    std::shared_ptr<WebRequest> r = request;
    h.promise().until = [r] { return r->isDone(); };
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Suspends a routine until the request has finished (successfully or not).
inline detail::WebRequestAwaiter WaitForRequest(std::shared_ptr<WebRequest> request) {
  return {std::move(request)};
}

}  // namespace engine
