#pragma once
// What a measured session prints at its end: frame times (median and 99th percentile) and the
// process's peak resident memory.

#include <chrono>
#include <cstddef>
#include <optional>
#include <vector>

namespace app {

class SessionReport {
 public:
  // Called once per frame, before it runs: the time since the previous call is one frame.
  void frameStarted();
  size_t frames() const { return frameSeconds_.size(); }
  // The q-quantile (0..1, nearest rank) of the frame times in seconds; 0 with no frames.
  double frameQuantile(double q) const;
  // VmHWM of /proc/self/status in kB; empty where the system does not report it.
  static std::optional<long> peakResidentKb();
  // Prints the lines asked for.
  void print(bool frameTimes, bool memory) const;

 private:
  std::optional<std::chrono::steady_clock::time_point> last_;
  std::vector<float> frameSeconds_;
};

}  // namespace app
