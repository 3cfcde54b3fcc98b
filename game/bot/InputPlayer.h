#pragma once
// Plays an input timeline into a running engine through the input system, exactly as the window
// feeds it: call feed() just before each Engine::step and the entries due for that frame go in,
// to be latched by the frame's input phase and routed to the canvases by the event system.

#include <string>
#include <vector>

#include "game/bot/InputTimeline.h"
#include "game/bot/VirtualControls.h"

namespace engine {
class Engine;
}

namespace bot {

class InputPlayer {
 public:
  // Frames count from the engine's next frame: the first feed() plays frame 1.
  InputPlayer(engine::Engine& engine, InputTimeline timeline);

  // Feeds the entries due by the coming frame. False (and `error` naming the file and entry)
  // when an entry cannot be played: a UI object named by "on" that is not there.
  bool feed(std::string& error);

  // Every entry fed and every click's finger lifted.
  bool done() const;
  // The frame the last feed() played (0 before the first).
  int frame() const { return frame_; }
  const InputTimeline& timeline() const { return timeline_; }

 private:
  bool play(const TimelineEntry& e, std::string& error);
  bool pointOf(const TimelineEntry& e, engine::Vector2& out, std::string& error);
  int freeFinger() const;

  engine::Engine& engine_;
  InputTimeline timeline_;
  VirtualControls controls_;
  size_t next_ = 0;
  int frame_ = 0;
  std::vector<int> fingersDown_;
  std::vector<std::pair<int, int>> clickReleases_;  // frame, finger
};

}  // namespace bot
