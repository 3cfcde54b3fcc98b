#pragma once
// Streams coloured, textured triangles (lines, particles, canvas widgets, text) and merges
// consecutive ones that share texture and blending into one draw call.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct SpriteVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

enum class SpriteBlend { Alpha, Additive };

class SpriteBatch {
 public:
  SpriteBatch();
  ~SpriteBatch();
  bool init(std::string& error);  // needs a current GL context

  // Starts a pass with this transform; `depthTest` for world-space sprites.
  void begin(const Matrix4x4& viewProjection, bool depthTest);
  // Texture 0 means plain white. `alphaOnly` textures (font atlases) keep only their red channel
  // as alpha.
  void setTexture(unsigned texture, SpriteBlend blend = SpriteBlend::Alpha, bool alphaOnly = false);
  void triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
  void quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
            const SpriteVertex& d);
  // Draws what is queued; returns the draw calls it made.
  int end();

 private:
  struct Run {
    unsigned texture;
    SpriteBlend blend;
    bool alphaOnly;
    size_t first, count;
  };
  struct Gl;
  std::unique_ptr<Gl> gl_;
  std::vector<SpriteVertex> vertices_;
  std::vector<Run> runs_;
  Matrix4x4 viewProjection_{1.0f};
  bool depthTest_ = false;
  unsigned texture_ = 0;
  SpriteBlend blend_ = SpriteBlend::Alpha;
  bool alphaOnly_ = false;
};

}  // namespace engine
