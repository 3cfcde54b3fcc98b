/*
 * Counts the bytes held by decoded pictures under one mutex: reserve() adds them and hands out a
 * Lease, whose destructor subtracts them through release().
 */
#include "engine/net/PictureBudget.h"

namespace engine {

std::shared_ptr<PictureBudget::Lease> PictureBudget::reserve(size_t bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The first test keeps limit_ - bytes from wrapping. With 200 of 256 in use, 56 fits and 57
    // does not.
    if (bytes > limit_ || inUse_ > limit_ - bytes) return nullptr;
    inUse_ += bytes;
  }
  return std::make_shared<Lease>(shared_from_this(), bytes);
}

void PictureBudget::release(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  inUse_ -= bytes;
}

size_t PictureBudget::inUse() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inUse_;
}

size_t PictureBudget::limit() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return limit_;
}

void PictureBudget::setLimit(size_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Lowering it below inUse_ revokes nothing; new reservations fail until enough leases end.
  limit_ = bytes;
}

}  // namespace engine
