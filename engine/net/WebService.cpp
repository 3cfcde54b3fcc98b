/*
 * Spreads web requests over a limited number of threads and delivers the results in beginFrame().
 * start() either launches a request or queues it in waiting_; launch() puts it in pending_ and
 * gives it a thread. There run() fills the request and sets finished_, after which beginFrame()
 * joins the thread, refills free slots and runs the callbacks. The two queues have no lock and
 * belong to the main thread; mutex_ guards running_.
 */
#include "engine/net/WebService.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/net/CurlTransfer.h"
#include "engine/net/ImageDecoder.h"

namespace engine {

WebService::WebService(Engine& engine) : Service(engine) {
  runIn(FramePhase::Input, 20, "WebService", [this] { beginFrame(); });
  CurlTransfer::globalInit();
}

WebService::~WebService() {
  waiting_.clear();
  // All are told to stop before the first join, so the transfers wind down side by side. The joins
  // are needed because run() still uses this object's mutex and counter.
  for (auto& r : pending_) r->abort();
  for (auto& r : pending_)
    if (r->worker_.joinable()) r->worker_.join();
}

std::shared_ptr<WebRequest> WebService::getText(std::string url) {
  return start(std::move(url), WebRequestKind::Text);
}

std::shared_ptr<WebRequest> WebService::getImage(std::string url) {
  return start(std::move(url), WebRequestKind::Image);
}

std::shared_ptr<WebRequest> WebService::start(std::string url, WebRequestKind kind) {
  auto request = std::make_shared<WebRequest>(std::move(url), kind);
  // A request also queues when others are already waiting, so that it cannot overtake them.
  if (waiting_.empty() && slotFree())
    launch(request, options_);
  else
    waiting_.emplace_back(request, options_);
  return request;
}

void WebService::launch(std::shared_ptr<WebRequest> request, const WebRequestOptions& options) {
  {
    // Counted before the thread exists, so waitForWorkers() cannot see zero between the two steps.
    std::lock_guard<std::mutex> lock(mutex_);
    ++running_;
  }
  pending_.push_back(request);
  request->startedAt_ = std::chrono::steady_clock::now();
  request->slowAfter_ = std::chrono::seconds(options.slowAfterSeconds);
  // The worker holds only its own copy of the limits and the request it fills.
  request->worker_ = std::thread(&WebService::run, this, request, options, pictures_);
}

bool WebService::slotFree() const {
  if (pending_.size() >= static_cast<size_t>(maxWorkers)) return false;
  const auto now = std::chrono::steady_clock::now();
  size_t regular = 0;
  // Finished but undelivered requests still count as regular. With six pending, two of them
  // unfinished past their slowAfter_, regular is 4 and another may start; at twelve pending none
  // may.
  for (const auto& r : pending_)
    if (r->finished_.load(std::memory_order_acquire) || now - r->startedAt_ < r->slowAfter_)
      ++regular;
  return regular < static_cast<size_t>(maxConcurrent);
}

void WebService::run(std::shared_ptr<WebRequest> request, WebRequestOptions options,
                     std::shared_ptr<PictureBudget> budget) {
  TransferResult result = CurlTransfer::get(request->url_, options, request->abort_);
  request->responseCode_ = result.responseCode;
  request->error_ = std::move(result.error);
  if (request->error_.empty() && request->kind_ == WebRequestKind::Image) {
    std::string error;
    request->image_ =
        ImageDecoder::decode(result.body, options.maxImagePixels, error, budget.get());
    if (!request->image_) request->error_ = error;
    if (request->image_) request->image_->setPath(request->url_);
  } else if (request->error_.empty()) {
    request->body_ = std::move(result.body);
  }
  // Pairs with the acquire load in beginFrame(), which makes the fields written above visible
  // there. The worker must not touch them after this.
  request->finished_.store(true, std::memory_order_release);
  // Lowered after finished_ is set, so once waitForWorkers() returns true the next beginFrame()
  // finds those requests ready.
  std::lock_guard<std::mutex> lock(mutex_);
  --running_;
  finishedSignal_.notify_all();
}

bool WebService::waitForWorkers(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  return finishedSignal_.wait_for(lock, timeout, [this] { return running_ == 0; });
}

void WebService::beginFrame() {
  if (pending_.empty() && waiting_.empty()) return;
  std::vector<std::shared_ptr<WebRequest>> finished;
  // Finished requests leave pending_ first, because callbacks may add to it through start().
  std::erase_if(pending_, [&](const std::shared_ptr<WebRequest>& r) {
    if (!r->finished_.load(std::memory_order_acquire)) return false;
    finished.push_back(r);
    return true;
  });
  for (auto& r : finished)
    if (r->worker_.joinable()) r->worker_.join();
  // Refilled before the callbacks run, so requests already waiting get the free slots ahead of new
  // ones.
  while (!waiting_.empty() && slotFree()) {
    launch(waiting_.front().first, waiting_.front().second);
    waiting_.pop_front();
  }
  for (auto& r : finished) {
    // Set before the callbacks, so an onDone() made inside one runs at once instead of joining a
    // list that is no longer read.
    r->done_ = true;
    if (r->error_.starts_with(ImageDecoder::overBudget))
      Log::warning(fmt::format("Picture from {} refused: {}", r->url_, r->error_));
    else if (!r->error_.empty())
      Log::info(fmt::format("Web request to {} failed: {}", r->url_, r->error_));
    // Callbacks may start new requests; they join pending_ for a later frame.
    auto callbacks = std::move(r->callbacks_);
    for (auto& cb : callbacks) cb(*r);
  }
}

}  // namespace engine
