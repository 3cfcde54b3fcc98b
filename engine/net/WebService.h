#pragma once
// Runs web requests on worker threads and finishes them on the main thread at the start of each
// frame, so completion callbacks and waiting routines see results in a fixed phase.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Service.h"
#include "engine/net/PictureBudget.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestOptions.h"

namespace engine {

class WebService : public Service {
 public:
  explicit WebService(Engine& engine);
  ~WebService() override;

  std::shared_ptr<WebRequest> getText(std::string url);
  std::shared_ptr<WebRequest> getImage(std::string url);

  // Limits for requests started from now on.
  WebRequestOptions& options() { return options_; }

  // Requests past this many at once wait their turn, so a screen full of thumbnails does not
  // start dozens of threads. A request running longer than its slowAfterSeconds gives up its
  // regular slot to the next one waiting, up to maxWorkers threads in all; since every request
  // has a total deadline, even those extra slots come free in bounded time.
  static constexpr int maxConcurrent = 6;
  static constexpr int maxWorkers = 2 * maxConcurrent;

  // The memory every picture decoded here may hold at once (PictureBudget::defaultBytes unless
  // set); a picture past it is refused with a warning.
  PictureBudget& pictureBudget() { return *pictures_; }

  size_t pendingCount() const { return pending_.size() + waiting_.size(); }
  // Blocks until every started request has finished on its worker (not yet delivered); false
  // on timeout. For tests and tools that must not spin.
  bool waitForWorkers(std::chrono::milliseconds timeout);

  void beginFrame();

 private:
  std::shared_ptr<WebRequest> start(std::string url, WebRequestKind kind);
  void launch(std::shared_ptr<WebRequest> request, const WebRequestOptions& options);
  void run(std::shared_ptr<WebRequest> request, WebRequestOptions options,
           std::shared_ptr<PictureBudget> budget);
  // Whether one more request may start now.
  bool slotFree() const;

  WebRequestOptions options_;
  std::shared_ptr<PictureBudget> pictures_ = std::make_shared<PictureBudget>();
  std::vector<std::shared_ptr<WebRequest>> pending_;  // on a worker, or finished and not delivered
  // Not yet started, each with the limits in force when it was asked for.
  std::deque<std::pair<std::shared_ptr<WebRequest>, WebRequestOptions>> waiting_;
  std::mutex mutex_;
  std::condition_variable finishedSignal_;
  int running_ = 0;
};

}  // namespace engine
