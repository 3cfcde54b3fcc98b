/*
 * Projects a world point through the main camera on each physics step and moves up to two screen
 * textures to it. The point starts from the pivot's transform plus offsets, and in velocity mode
 * it is pushed further along the direction of motion. For the rotatable texture a second point is
 * projected too, and the screen direction between the two gives its angle. The working values are
 * members, so they keep the last result between steps.
 */
#include "game/flight/aids/GSCursorAux.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScreenTexture.h"
#include "game/flight/aids/FlightAidMath.h"
#include "game/frontend/RotatableScreenTexture.h"

namespace game {

using engine::Vector3;

SKYWAY_REGISTER(GSCursorAux);

void GSCursorAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("cursorMode", cursorMode)("renderBack", renderBack)("pivotObject", pivotObject)(
      "pivotBody", pivotBody)("localDeltaPosition", localDeltaPosition)(
      "deltaPosition", deltaPosition)("deltaPositionYaw", deltaPositionYaw)(
      "velocityDistance", velocityDistance)("velocityMin", velocityMin)(
      "angleCalculatorDeltaElementUpDistance", angleCalculatorDeltaElementUpDistance)(
      "angleCalculatorDeltaElementForwardDistance", angleCalculatorDeltaElementForwardDistance)(
      "targetScreenTexture", targetScreenTexture)("targetRotatableScreenTexture",
                                                  targetRotatableScreenTexture)(
      "rotationMode", rotationMode);
}

float GSCursorAux::textureAngle(float dx, float dy) {
  return 90 - aids::angle2D(dx, dy);
}

void GSCursorAux::fixedUpdate() {
  engine::Camera* cam = engine::Camera::main(gameObject().engine());
  if (!cam) {
    if (!loggedNoCamera_) engine::Log::warning("GSCursorAux: no main camera, cursor not placed");
    loggedNoCamera_ = true;
    return;
  }
  // Cleared whenever a camera is found, so each new loss of the camera is logged once.
  loggedNoCamera_ = false;
  engine::GameObject* pivotObj = pivotObject.get();
  // The component's own object stands in for a missing pivot, but pivotObj stays null so the later
  // branches can still tell the two cases apart.
  pivot = pivotObj ? pivotObj : &gameObject();
  const engine::Transform& p = pivot->transform();
  Vector3 delta = deltaPosition;
  // Only the pivot's yaw turns this offset, so it follows the heading but not pitch or roll.
  if (deltaPositionYaw) {
    yawRotation = engine::math::euler(0, p.eulerAngles().y, 0);
    delta = yawRotation * delta;
  }
  worldPosition = p.transformPoint(localDeltaPosition) + delta;

  if (cursorMode == TCursorMode::deltaPosition) {
    screenPoint = cam->worldToViewportPoint(worldPosition);
  } else if (pivotObj) {
    engine::Rigidbody* rb = pivotBody.get();
    if (!rb) rb = pivotObj->getComponent<engine::Rigidbody>();
    velocity = rb ? rb->velocity() : Vector3{0};
    // A body that is nearly still has no useful direction of motion, so below velocityMin the
    // pivot's forward is used.
    if (!rb || glm::length(velocity) < velocityMin) velocity = p.forward();
    screenPoint = cam->worldToViewportPoint(
        worldPosition + engine::math::normalized(velocity) * velocityDistance);
  } else {
    screenPoint = cam->worldToViewportPoint(worldPosition + engine::math::kForward);
    gameObject().setActive(false);
    return;
  }
  // Viewport coordinates run from 0 to 1 on screen, so 10, 10 is well outside. A point behind the
  // camera has negative z and would otherwise project to a misleading place in view.
  if (screenPoint.z < 0 && !renderBack) screenPoint = Vector3{10, 10, screenPoint.z};

  if (engine::ScreenTexture* s = targetScreenTexture.get())
    s->setViewportPosition({screenPoint.x, screenPoint.y});
  RotatableScreenTexture* r = targetRotatableScreenTexture.get();
  if (r) {
    engine::Transform& rt = r->transform();
    const Vector3 keep = rt.localPosition();
    rt.setLocalPosition({screenPoint.x, screenPoint.y, keep.z});
  }
  if (!r || rotationMode == TRotationMode::none) return;
  Vector3 up;
  if (rotationMode == TRotationMode::pivotUp) {
    if (!pivotObj) {
      gameObject().setActive(false);
      return;
    }
    up = p.up();
  } else {
    up = engine::math::kUp;
  }
  // The offset point shows how the chosen up direction looks on screen, so the texture's angle
  // also follows the camera's roll.
  screenPoint2 = cam->worldToViewportPoint(worldPosition + up * angleCalculatorDeltaElementUpDistance +
                                           p.forward() * angleCalculatorDeltaElementForwardDistance);
  screenPointD = screenPoint2 - screenPoint;
  r->angle = textureAngle(screenPointD.x, screenPointD.y);
}

}  // namespace game
