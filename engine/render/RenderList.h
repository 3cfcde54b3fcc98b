#pragma once
// What one frame would draw, worked out from the scenes without touching GL: the camera, the
// light, instanced batches of primitives, lines and particle systems. Tests read it directly.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"

namespace engine {

class Engine;
class Camera;
class ParticleSystem;

struct InstanceData {
  Matrix4x4 model{1.0f};
  Color color;
  Vector4 uvTransform{1, 1, 0, 0};  // texture scale in xy, offset in zw
};

// Everything that shares one mesh, shader and texture goes into one instanced draw.
struct DrawBatch {
  PrimitiveType mesh = PrimitiveType::Box;
  ShaderKind shader = ShaderKind::Lit;
  std::string texture;
  std::vector<InstanceData> instances;
};

struct LineDraw {
  std::vector<Vector3> points;  // world space
  float startWidth = 0, endWidth = 0;
  Color startColor, endColor;
};

struct RenderList {
  const Camera* camera = nullptr;  // null: nothing but the clear colour is drawn
  Matrix4x4 view{1.0f}, projection{1.0f};
  Vector3 cameraPosition{0};
  Color background{0, 0, 0, 1};

  Vector3 lightDirection{0.3f, -1.0f, 0.4f};  // the way the light travels, world space
  Color lightColor{0, 0, 0, 1};               // already multiplied by intensity
  Color ambient{1, 1, 1, 1};                  // full ambient when there is no light: unlit look

  std::vector<DrawBatch> batches;  // opaque shaders first, additive last
  std::vector<LineDraw> lines;
  std::vector<const ParticleSystem*> particles;
  int culledByView = 0;  // renderers skipped because their bounds are outside the view

  size_t instanceCount() const;
  const DrawBatch* findBatch(PrimitiveType mesh, ShaderKind shader,
                             const std::string& texture = {}) const;

  // The enabled camera of highest depth in the loaded scenes; the earliest wins ties.
  static Camera* chooseCamera(Engine& engine);
  static RenderList collect(Engine& engine, float aspect);
};

}  // namespace engine
