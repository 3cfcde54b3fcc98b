/*
 * Gathers what one frame draws from the scene into a plain list. collect() picks the camera, takes
 * its matrices and one light, then culls mesh renderers against the view and groups the survivors
 * into instanced batches. Lines and particle systems follow, without the view test.
 */
#include "engine/render/RenderList.h"

#include <array>
#include <map>
#include <tuple>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/visual/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {
namespace {

// Frustum planes of a view-projection matrix, normals pointing inwards (x·n + d >= 0 inside).
std::array<Vector4, 6> frustumPlanes(const Matrix4x4& m) {
  // glm stores columns, so after the transpose t[3] and t[0] are rows of m, whose sums and
  // differences give the planes.
  Matrix4x4 t = glm::transpose(m);
  std::array<Vector4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                              t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Unit normals make the plane value a true distance, comparable with a radius.
  for (Vector4& v : p) v /= glm::length(Vector3(v));
  return p;
}

// Rejects a sphere only when it lies wholly behind one plane, so one just outside a frustum corner
// may still pass.
bool sphereVisible(const std::array<Vector4, 6>& planes, const Vector3& c, float r) {
  for (const Vector4& p : planes)
    if (glm::dot(Vector3(p), c) + p.w < -r) return false;
  return true;
}

// Alpha is left alone; intensity scales only the light's colour.
Color times(Color c, float k) {
  return Color{c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

size_t RenderList::instanceCount() const {
  size_t n = 0;
  for (const DrawBatch& b : batches) n += b.instances.size();
  return n;
}

// The pointer refers into `batches` and is good only until that vector changes.
const DrawBatch* RenderList::findBatch(PrimitiveType mesh, ShaderKind shader,
                                       const std::string& texture) const {
  for (const DrawBatch& b : batches)
    if (b.mesh == mesh && b.shader == shader && b.texture == texture) return &b;
  return nullptr;
}

Camera* RenderList::chooseCamera(Engine& engine) {
  Camera* best = nullptr;
  // The comparison is strict, so among equal depths the first camera found wins.
  for (Camera* c : engine.findObjectsOfType<Camera>())
    if (c->isActiveAndEnabled() && (!best || c->depth > best->depth)) best = c;
  return best;
}

RenderList RenderList::collect(Engine& engine, float aspect) {
  RenderList out;
  Camera* cam = chooseCamera(engine);
  out.camera = cam;
  // With no usable camera the list stays without batches, lines or particles.
  if (!cam) return out;
  out.view = cam->viewMatrix();
  out.projection = cam->projectionMatrix(aspect);
  out.cameraPosition = cam->transform().position();
  out.background = cam->backgroundColor;

  // Only the first enabled light counts; with none, the list keeps its default lighting.
  for (Light* l : engine.findObjectsOfType<Light>()) {
    if (!l->isActiveAndEnabled()) continue;
    out.lightDirection = l->transform().forward();
    out.lightColor = times(l->color, l->intensity);
    out.ambient = l->ambientColor;
    break;
  }

  // Built from projection * view, the planes are in world space, like the sphere centres tested
  // below.
  const auto planes = frustumPlanes(out.projection * out.view);
  using Key = std::tuple<ShaderKind, PrimitiveType, std::string>;
  // The key order sorts batches by shader first: Lit, then Unlit, then Additive.
  std::map<Key, DrawBatch> batches;
  for (MeshRenderer* r : engine.findObjectsOfType<MeshRenderer>()) {
    if (!r->isActiveAndEnabled()) continue;
    const MeshFilter* filter = r->getComponent<MeshFilter>();
    if (!filter) continue;
    const Transform& t = r->transform();
    const Matrix4x4& model = t.localToWorldMatrix();
    Vector3 s = t.lossyScale();
    // The largest absolute scale keeps the sphere around the mesh even when mirrored: a box scaled
    // (1, -3, 2) gets about 0.866 * 3 = 2.6.
    float radius = PrimitiveMesh::get(filter->mesh).boundingRadius *
                   std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
    if (!sphereVisible(planes, Vector3(model[3]), radius)) {
      ++out.culledByView;
      continue;
    }
    const Material& m = r->drawnMaterial();
    // Colour and texture tiling are stored per instance, so materials differing only in those
    // share a batch.
    DrawBatch& b = batches[Key{m.shader, filter->mesh, m.mainTexture}];
    b.mesh = filter->mesh;
    b.shader = m.shader;
    b.texture = m.mainTexture;
    b.instances.push_back(InstanceData{model, m.drawnColor(),
                                       Vector4{m.mainTextureScale.x, m.mainTextureScale.y,
                                               m.mainTextureOffset.x, m.mainTextureOffset.y}});
  }
  for (auto& [key, batch] : batches) out.batches.push_back(std::move(batch));

  LineRenderer::setDrawn(engine);
  for (LineRenderer* l : engine.findObjectsOfType<LineRenderer>()) {
    if (!l->isActiveAndEnabled() || l->positionCount() < 2) continue;
    out.lines.push_back(
        LineDraw{l->worldPositions(), l->startWidth, l->endWidth, l->startColor, l->endColor});
  }
  // The test is on live particles, not on isPlaying(), so a stopped system is listed until its
  // last particle dies.
  for (ParticleSystem* p : engine.findObjectsOfType<ParticleSystem>())
    if (p->isActiveAndEnabled() && p->particleCount() > 0) out.particles.push_back(p);
  return out;
}

}  // namespace engine
