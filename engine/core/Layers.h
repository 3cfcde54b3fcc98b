#pragma once
// Names of the 32 object layers. The first few are fixed by the engine; the game names the rest
// at start-up ("MiniMap" and the like). Each engine holds its own table, so names given in one
// run (or test) are unknown to the next; the static operations read the running engine's.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Engine;

class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;

  // -1 when no layer has that name.
  static int nameToLayer(std::string_view name);
  static int nameToLayer(Engine& engine, std::string_view name);
  // Empty for an unnamed layer.
  static const std::string& layerToName(int layer);
  static const std::string& layerToName(Engine& engine, int layer);
  static void setName(int layer, std::string name);
  static void setName(Engine& engine, int layer, std::string name);
  // The bit mask of the named layers; unknown names add nothing.
  static uint32_t getMask(std::initializer_list<std::string_view> names);
  static uint32_t getMask(Engine& engine, std::initializer_list<std::string_view> names);
};

}  // namespace engine
