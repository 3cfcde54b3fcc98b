/*
 * Keeps per-phase times in a fixed ring and reduces them to medians, so a few slow frames barely
 * move the result.
 */
#include "engine/core/FrameProfile.h"

#include <algorithm>

namespace engine {
namespace {
// Reorders its input. For {4, 1, 3, 2}, upper is 3, the largest value before it is 2, and the
// result is 2.5.
double median(std::vector<double>& values) {
  if (values.empty()) return 0;
  const size_t mid = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid),
                   values.end());
  double upper = values[mid];
  if (values.size() % 2 == 1) return upper;
  double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2;
}
}  // namespace

// At least one slot, or the modulo in endFrame would divide by zero.
FrameProfile::FrameProfile(size_t frames) : frames_(std::max<size_t>(frames, 1)) {}

void FrameProfile::endFrame() {
  frames_[next_] = current_;
  next_ = (next_ + 1) % frames_.size();
  count_ = std::min(count_ + 1, frames_.size());
  current_ = {};
}

FrameProfile::PhaseTimes FrameProfile::medians() const {
  PhaseTimes out{};
  std::vector<double> column(count_);
  for (size_t p = 0; p < kFramePhaseCount; ++p) {
    // Refilled for each phase because median shuffles it.
    for (size_t i = 0; i < count_; ++i) column[i] = frames_[i][p];
    out[p] = median(column);
  }
  return out;
}

double FrameProfile::medianFrame() const {
  std::vector<double> totals(count_);
  for (size_t i = 0; i < count_; ++i)
    for (double t : frames_[i]) totals[i] += t;
  return median(totals);
}

// Old slots stay in the ring, hidden by the zero count.
void FrameProfile::clear() {
  next_ = 0;
  count_ = 0;
  current_ = {};
}

}  // namespace engine
