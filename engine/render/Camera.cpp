/*
 * Converts points between world, viewport and screen, and builds the matrices for drawing. The
 * point methods do not use those matrices: they move the point into the camera's local space and
 * scale it by the view's half extents at unit depth. The screen variants convert pixels with
 * screenSize() and leave the rest to the viewport ones.
 */
#include "engine/render/Camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"

namespace engine {

SKYWAY_REGISTER(Camera);

void Camera::describe(Fields& f) {
  f("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
      "depth", depth)("backgroundColor", backgroundColor);
}

Camera* Camera::main(Engine& engine) {
  // The first match wins in the order the engine lists the objects; depth plays no part here.
  for (GameObject* g : engine.findObjectsWithTag(kMainCameraTag))
    for (Camera* c : g->getComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

Camera* Camera::main() {
  Engine* e = Engine::current();
  return e ? main(*e) : nullptr;
}

Matrix4x4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is ignored: a scaled camera parent must not squash the picture.
  Matrix4x4 camToWorld =
      glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3{1, 1, -1});
  // For an unrotated camera at z = -10, the world origin is at local z = 10, and the flip makes it
  // -10.
  return flipZ * glm::inverse(camToWorld);
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
  // An aspect of zero or less becomes 1, as glm divides by it. The picture matches the point
  // methods only when the caller passes the same ratio as aspect().
  return glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClipPlane,
                          farClipPlane);
}

Vector2 Camera::screenSize() const {
  const InputSystem& input = gameObject().scene().engine().service<InputSystem>();
  // At least one pixel each way, because aspect() and the screen conversions divide by these.
  return Vector2(static_cast<float>(std::max(input.screenWidth(), 1)),
                 static_cast<float>(std::max(input.screenHeight(), 1)));
}

float Camera::aspect() const {
  const Vector2 s = screenSize();
  return s.x / s.y;
}

namespace {

// Half the view's height and width at one unit in front of the camera.
Vector2 halfExtentAtUnitDepth(float fieldOfView, float aspect) {
  // 60 degrees gives tan(30°), about 0.577; at aspect 2 the half width is about 1.155.
  const float h = std::tan(fieldOfView * 0.5f * math::kDeg2Rad);
  return Vector2(h * aspect, h);
}

}  // namespace

Vector3 Camera::worldToViewportPoint(const Vector3& world) const {
  const Transform& t = transform();
  // The conjugate of a unit quaternion is its inverse, so this undoes the camera's rotation.
  const Vector3 local = glm::conjugate(t.rotation()) * (world - t.position());
  const Vector2 half = halfExtentAtUnitDepth(fieldOfView, aspect());
  // A point in the camera's own plane has no direction on screen: keep it finite, off to the
  // side its x and y say, rather than dividing by zero.
  constexpr float kMinDepth = 1e-6f;
  const float d = std::fabs(local.z) < kMinDepth ? std::copysign(kMinDepth, local.z) : local.z;
  // With 90 degrees and aspect 1, local (2, 0, 4) gives x = 0.5 + 0.5 * 2 / 4 = 0.75. The returned
  // z is the unadjusted depth, and a negative one mirrors x and y.
  return Vector3(0.5f + 0.5f * local.x / (d * half.x), 0.5f + 0.5f * local.y / (d * half.y),
                 local.z);
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
  const Vector3 v = worldToViewportPoint(world);
  const Vector2 s = screenSize();
  return Vector3(v.x * s.x, v.y * s.y, v.z);
}

Vector3 Camera::viewportToWorldPoint(const Vector3& viewport) const {
  const Transform& t = transform();
  const Vector2 half = halfExtentAtUnitDepth(fieldOfView, aspect());
  const float z = viewport.z;
  // Reverses worldToViewportPoint: (0.75, 0.5, 4) gives local (2, 0, 4) in the same view. At z = 0
  // every point falls on the camera's position.
  const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x * z,
                      (viewport.y * 2.0f - 1.0f) * half.y * z, z);
  return t.position() + t.rotation() * local;
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
  const Vector2 s = screenSize();
  return viewportToWorldPoint(Vector3(screen.x / s.x, screen.y / s.y, screen.z));
}

Ray Camera::viewportPointToRay(const Vector2& viewport) const {
  const Transform& t = transform();
  const Vector2 half = halfExtentAtUnitDepth(fieldOfView, aspect());
  const Vector3 local((viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y,
                      1.0f);
  // local has depth 1, so scaling it by nearClipPlane lands on the near plane even off centre,
  // where the distance from the camera is greater.
  const Vector3 onNear = t.position() + t.rotation() * (local * nearClipPlane);
  return Ray{onNear, math::normalized(t.rotation() * local)};
}

Ray Camera::screenPointToRay(const Vector2& screen) const {
  const Vector2 s = screenSize();
  return viewportPointToRay(Vector2(screen.x / s.x, screen.y / s.y));
}

}  // namespace engine
