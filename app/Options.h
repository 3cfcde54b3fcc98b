#pragma once
// The command line of the skyway executable.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
  bool headless = false;
  std::string scene = "0";  // a name or a build index
  std::optional<int> frames;
  uint64_t seed = 1;
  std::string dataDir;      // empty: the platform default
  std::string content = "content";
  std::string screenshot;   // write a PNG after the frames, then exit
  std::string camera;       // look through the camera of this object (e.g. "OverheadCamera")
  bool profile = false;     // print the median time of each frame phase at the end
  bool sceneGiven = false;  // --scene was on the command line
  std::string input;        // a timeline of player input to play
  std::string record;       // write the window session's input here
  std::string autoplay;     // a bot task to play headless
  std::string target;       // the bot task's target object
  bool hash = false;        // print the game state's hash at exit
  std::string recordAudio;  // headless: write what the mixer played to this WAV at exit
};

// Parses argv; returns an exit code when the program should stop (help or a bad argument).
std::optional<int> parseOptions(int argc, char** argv, Options& out);

}  // namespace app
