#include "app/Options.h"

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
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace app
