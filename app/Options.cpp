/*
 * Declares the options to CLI11, parses into the caller's struct and then settles what depends on
 * more than one option. CLI11 itself rejects the forbidden pairs; the checks after the parse
 * handle the rest. An empty result means carry on, and a number is the exit code to stop with.
 */
#include "app/Options.h"

#include <cstdio>

#include <CLI/CLI.hpp>

namespace app {

std::optional<int> parseOptions(int argc, char** argv, Options& out) {
  CLI::App cli{"Skyway: an open-world action game"};
  cli.add_flag("--headless", out.headless, "run the game loop without a window");
  cli.add_option("--scene", out.scene, "start scene, by name or build index")->capture_default_str();
  cli.add_option("--frames", out.frames, "run this many fixed frames, then exit");
  cli.add_option("--seed", out.seed, "random seed")->capture_default_str();
  cli.add_option("--data-dir", out.dataDir, "folder of the save data");
  cli.add_option("--content", out.content, "folder of the scene files and assets")
      ->capture_default_str();
  cli.add_option("--screenshot", out.screenshot, "write a PNG of the last frame and exit");
  cli.add_option("--camera", out.camera, "look through the camera of the named object");
  cli.add_flag("--profile", out.profile, "print the median time of each frame phase at the end");
  auto* input = cli.add_option("--input", out.input,
                               "play a JSON timeline of player input (headless or windowed)");
  auto* record = cli.add_option("--record", out.record,
                                "write the window session's input to this JSON timeline");
  auto* autoplay = cli.add_option("--autoplay", out.autoplay,
                                  "play a bot task headless (walk, fight) and exit with its result");
  // Giving --target without --autoplay is a parse error.
  cli.add_option("--target", out.target, "the bot task's target object")->needs(autoplay);
  cli.add_flag("--hash", out.hash, "print a hash of the game state at exit");
  cli.add_option("--record-audio", out.recordAudio,
                 "headless: write the sound the game played to this WAV file at exit");
  // Input comes from one source at a time: a bot, a file or the recorded player. Each of the three
  // pairs is refused during the parse.
  autoplay->excludes(input)->excludes(record);
  record->excludes(input);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help also arrives here as an exception. exit() prints the help or the error and returns the
    // matching code, 0 for help.
    return cli.exit(e);
  }
  // Counted because the default "0" cannot be told from a typed "0" by its value.
  out.sceneGiven = cli.get_option("--scene")->count() > 0;
  if (!out.record.empty() && out.headless) {
    std::fprintf(stderr, "skyway: --record writes a window session; drop --headless\n");
    return 2;
  }
  if (!out.autoplay.empty()) out.headless = true;  // bots play fast-forwarded, nothing drawn
  return std::nullopt;
}

}  // namespace app
