#pragma once
// Time spent in each frame phase over the last frames, for the debug overlay and --profile.
// A phase that runs several times in a frame (the physics phases, once per physics step) counts
// the sum of its runs in that frame.

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/FramePhase.h"

namespace engine {

class FrameProfile {
 public:
  using PhaseTimes = std::array<double, kFramePhaseCount>;  // seconds

  explicit FrameProfile(size_t frames = 600);

  // Adds `seconds` to `phase` in the frame being measured.
  void add(FramePhase phase, double seconds) { current_[framePhaseIndex(phase)] += seconds; }
  // Closes the frame being measured: it joins the window of kept frames.
  void endFrame();

  // Frames kept (at most the window given at construction).
  size_t frameCount() const { return count_; }
  // The median per phase over the kept frames, in seconds; zeros with no frames yet.
  PhaseTimes medians() const;
  // The same for whole frames (the sum of the phases).
  double medianFrame() const;
  void clear();

 private:
  std::vector<PhaseTimes> frames_;  // a ring of the last frames
  size_t next_ = 0;
  size_t count_ = 0;
  PhaseTimes current_{};
};

// Adds the time from its construction to its end to one phase.
class PhaseTimer {
 public:
  PhaseTimer(FrameProfile& profile, FramePhase phase)
      : profile_(profile), phase_(phase), start_(std::chrono::steady_clock::now()) {}
  ~PhaseTimer() {
    profile_.add(phase_, std::chrono::duration<double>(std::chrono::steady_clock::now() - start_)
                             .count());
  }
  PhaseTimer(const PhaseTimer&) = delete;
  PhaseTimer& operator=(const PhaseTimer&) = delete;

 private:
  FrameProfile& profile_;
  FramePhase phase_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace engine
