#pragma once
// --input FILE and --record FILE: plays a timeline of player input into the run, headless or in
// the window, or writes one from a window session. Both fix the frame time so that a recording
// replays to the same state.

#include <memory>
#include <optional>
#include <string>

#include "game/bot/InputTimeline.h"

namespace engine {
class Engine;
struct RunOptions;
}  // namespace engine

namespace bot {
class InputPlayer;
class InputRecorder;
}  // namespace bot

namespace app {

struct Options;

class InputScript {
 public:
  InputScript();
  ~InputScript();

  // Reads the --input file, before anything runs. False, with the error printed, when it is bad.
  bool load(const Options& options);
  // Once the start scene is up and before the first frame: checks the file's names against
  // the game and starts the player (or the recorder). False, with the error printed, when bad.
  bool start(engine::Engine& engine, const Options& options);

  bool playing() const { return player_ != nullptr; }
  // How many frames a headless run plays: --frames, else the file's last frame and a second.
  int headlessFrames(const Options& options) const;
  // Before each frame; false (error printed) when the file cannot go on.
  bool feed();
  // Hooks the player and the recorder into a window run.
  void attach(engine::RunOptions& run);
  // After the run: writes the recording. False (error printed) when it cannot be written.
  bool finish();

 private:
  std::optional<bot::InputTimeline> timeline_;
  std::unique_ptr<bot::InputPlayer> player_;
  std::unique_ptr<bot::InputRecorder> recorder_;
  std::string recordPath_;
};

}  // namespace app
