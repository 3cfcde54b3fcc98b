#pragma once
// Names of the 32 object layers. The first few are fixed by the engine; the game names the rest
// at start-up ("MiniMap" and the like).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Layers {
 public:
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;
  static constexpr int kWater = 4;
  static constexpr int kUI = 5;

  // -1 when no layer has that name.
  static int nameToLayer(std::string_view name);
  static const std::string& layerToName(int layer);  // empty for an unnamed layer
  static void setName(int layer, std::string name);
  // The bit mask of the named layers; unknown names add nothing.
  static uint32_t getMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
