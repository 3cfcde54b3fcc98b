#pragma once
// Surface description shared by mesh renderers: colour, an optional texture, how it is lit, and
// named float properties ("_Alfa"...) that shaders read by name.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Additive };
SKYWAY_ENUM(ShaderKind, Lit, Unlit, Additive)

// One named float of a material.
struct MaterialFloat {
  std::string name;
  float value = 0;

  void describe(Fields& f) { f("name", name)("value", value); }
};

struct Material {
  // Every built-in shader multiplies its alpha by this float when the material has it.
  static constexpr const char* kAlpha = "_Alfa";

  Color color{1, 1, 1, 1};
  std::string mainTexture;  // path under the content folder; empty for plain colour
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};
  ShaderKind shader = ShaderKind::Lit;
  std::vector<MaterialFloat> floats;  // each name once, in the order first set

  void setFloat(std::string_view name, float value);
  // The float of that name, or `fallback` when the material has none.
  float getFloat(std::string_view name, float fallback = 0.0f) const;
  bool hasFloat(std::string_view name) const;
  // The colour as drawn: `color` with the named floats the shaders apply.
  Color drawnColor() const;

  void describe(Fields& f) {
    f("color", color)("mainTexture", mainTexture)("mainTextureOffset", mainTextureOffset)(
        "mainTextureScale", mainTextureScale)("shader", shader)("floats", floats);
  }
};

}  // namespace engine
