#pragma once
// The render demo, built in code: a ground plane, a street of boxes, primitives with materials,
// a moving object, a line, particles and (with the canvas module) a UI panel. Also a large
// instanced city for benchmarks.
#include <cstdint>
#include <vector>

namespace engine {

class Engine;
class Renderer;

class DemoScene {
 public:
  static constexpr const char* kCheckerTexture = "demo:checker";
  static constexpr const char* kButtonName = "PlayButton";

  // The same demo as a scene file under the content folder, written by render_viewer.
  static constexpr const char* kScenePath = "scenes/demo.json";

  // Fills the engine's active scene. Textures go to `renderer` when there is one.
  static void build(Engine& engine, Renderer* renderer = nullptr);
  // The textures the demo makes in code (the scene file names them by path).
  static void registerTextures(Renderer& renderer);
  // `boxes` buildings on a grid of streets, a camera above them and a light.
  static void buildCity(Engine& engine, int boxes);

  static std::vector<uint8_t> checkerPixels(int size, int cells);
};

}  // namespace engine
