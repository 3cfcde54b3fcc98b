#pragma once
// Surface description shared by mesh renderers: colour, an optional texture and how it is lit.
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class ShaderKind { Lit, Unlit, Additive };
SKYWAY_ENUM(ShaderKind, Lit, Unlit, Additive)

struct Material {
  Color color{1, 1, 1, 1};
  std::string mainTexture;  // path under the content folder; empty for plain colour
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};
  ShaderKind shader = ShaderKind::Lit;

  void describe(Fields& f) {
    f("color", color)("mainTexture", mainTexture)("mainTextureOffset", mainTextureOffset)(
        "mainTextureScale", mainTextureScale)("shader", shader);
  }
};

}  // namespace engine
