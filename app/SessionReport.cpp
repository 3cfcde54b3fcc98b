/*
 * Collects the gaps between successive frame starts and reduces them to quantiles when the report
 * is printed; peak memory is read from the system at that moment.
 */
#include "app/SessionReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace app {

void SessionReport::frameStarted() {
  const auto now = std::chrono::steady_clock::now();
  // The first call only sets the starting point, so 101 calls give 100 frame times.
  if (last_) frameSeconds_.push_back(std::chrono::duration<float>(now - *last_).count());
  last_ = now;
}

double SessionReport::frameQuantile(double q) const {
  if (frameSeconds_.empty()) return 0;
  // nth_element reorders its input, so it works on a copy.
  std::vector<float> sorted = frameSeconds_;
  const size_t n = sorted.size();
  // Nearest rank: with 10 frames, q 0.99 gives ceil(9.9) = 10, index 9, and q 0.5 gives index 4.
  // Rank 0, from q = 0, is caught below before the unsigned subtraction can wrap.
  const size_t rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * n));
  const size_t k = rank == 0 ? 0 : rank - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(k), sorted.end());
  return sorted[k];
}

std::optional<long> SessionReport::peakResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // stol skips the blanks after the label and stops at the unit. If the file cannot be opened, the
  // loop never runs and the result is empty.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return std::nullopt;
}

void SessionReport::print(bool frameTimes, bool memory) const {
  if (frameTimes)
    std::printf("skyway: frame time over %zu frames: median %.3f ms, 99th percentile %.3f ms\n",
                frames(), frameQuantile(0.5) * 1e3, frameQuantile(0.99) * 1e3);
  if (memory) {
    if (auto kb = peakResidentKb())
      std::printf("skyway: peak memory (VmHWM) %ld kB (%.1f MB)\n", *kb, *kb / 1024.0);
    else
      std::printf("skyway: peak memory not reported by this system\n");
  }
}

}  // namespace app
