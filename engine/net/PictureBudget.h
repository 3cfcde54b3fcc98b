#pragma once
// A limit on the memory that decoded pictures hold at once. A decode reserves its bytes before
// it starts and the picture gives them back when the last reference to it goes, so thirty
// screenshots of 4096×4096 cannot take two gigabytes between them. Thread-safe: decodes run on
// the web workers.

#include <cstddef>
#include <memory>
#include <mutex>

namespace engine {

class PictureBudget : public std::enable_shared_from_this<PictureBudget> {
 public:
  static constexpr size_t defaultBytes = size_t{256} << 20;

  explicit PictureBudget(size_t limitBytes = defaultBytes) : limit_(limitBytes) {}

  // Holds a reservation; destroying it returns the bytes.
  class Lease {
   public:
    Lease(std::shared_ptr<PictureBudget> budget, size_t bytes)
        : budget_(std::move(budget)), bytes_(bytes) {}
    ~Lease() { budget_->release(bytes_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    size_t bytes() const { return bytes_; }

   private:
    std::shared_ptr<PictureBudget> budget_;
    size_t bytes_;
  };

  // Null when `bytes` more would pass the limit.
  std::shared_ptr<Lease> reserve(size_t bytes);

  size_t inUse() const;
  size_t limit() const;
  void setLimit(size_t bytes);

 private:
  void release(size_t bytes);

  mutable std::mutex mutex_;
  size_t limit_;
  size_t inUse_ = 0;
};

}  // namespace engine
