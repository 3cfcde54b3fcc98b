#pragma once
// Writes an input timeline from a played window session: it hears each record the window's
// feeder applies (keys, mouse, touches with their finger ids, pad sticks and buttons) and notes
// it at the frame whose latch will see it. Replayed headless with the same seed and the same
// fixed frame time, the timeline plays the session again.

#include <string>

#include "engine/render/SdlInputTranslator.h"
#include "game/bot/InputTimeline.h"

namespace engine {
class Engine;
}

namespace bot {

class InputRecorder {
 public:
  // Frames count from the engine's next frame; `frameTime` is the fixed frame the session runs at.
  InputRecorder(engine::Engine& engine, float frameTime);

  // One record, as the feeder applied it; `finger` is the touch's finger id (-1 otherwise).
  void record(const engine::InputEventRecord& r, int finger);

  const InputTimeline& timeline() const { return timeline_; }
  bool save(const std::string& path, std::string& error);

 private:
  int comingFrame() const;
  void add(TimelineEntry e);

  engine::Engine& engine_;
  int64_t startFrame_;
  InputTimeline timeline_;
};

}  // namespace bot
