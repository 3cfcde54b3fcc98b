#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"

namespace engine {

SKYWAY_REGISTER(Camera);

void Camera::describe(Fields& f) {
  f("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
      "depth", depth)("backgroundColor", backgroundColor);
}

Matrix4x4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // Scale is ignored: a scaled camera parent must not squash the picture.
  Matrix4x4 camToWorld =
      glm::translate(Matrix4x4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  Matrix4x4 flipZ = glm::scale(Matrix4x4(1.0f), Vector3{1, 1, -1});
  return flipZ * glm::inverse(camToWorld);
}

Matrix4x4 Camera::projectionMatrix(float aspect) const {
  return glm::perspective(fieldOfView * math::kDeg2Rad, aspect > 0 ? aspect : 1.0f, nearClipPlane,
                          farClipPlane);
}

}  // namespace engine
