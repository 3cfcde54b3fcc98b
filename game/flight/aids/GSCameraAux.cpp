/*
 * Keeps a horizontal heading for the object and places the camera behind and above it along that
 * heading. snap() takes heading and placement over at once, while lateUpdate() blends both toward
 * their goal. Both bring heading_ up to date first, because wantedPosition() reads it.
 */
#include "game/flight/aids/GSCameraAux.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

namespace game {

SKYWAY_REGISTER(GSCameraAux);

void GSCameraAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("autopilotmeter", autopilotmeter)("yPressed", yPressed)("cameraObject", cameraObject)(
      "chaseDistance", chaseDistance)("chaseHeight", chaseHeight)("chaseFilter", chaseFilter)(
      "lookAtHeight", lookAtHeight);
}

engine::Vector3 GSCameraAux::wantedPosition() const {
  return transform().position() - heading_ * chaseDistance + engine::math::kUp * chaseHeight;
}

void GSCameraAux::start() {
  snap();
}

void GSCameraAux::snap() {
  const engine::Vector3 f = transform().forward();
  const engine::Vector3 h = engine::math::normalized(engine::Vector3{f.x, 0, f.z});
  // Nose straight up or down: keep the last heading rather than spin.
  if (h != engine::Vector3{0}) heading_ = h;
  engine::GameObject* cam = cameraObject.get();
  if (!cam) return;
  cam->transform().setPosition(wantedPosition());
  cam->transform().lookAt(transform().position() + engine::math::kUp * lookAtHeight);
}

void GSCameraAux::lateUpdate() {
  engine::GameObject* cam = cameraObject.get();
  if (!cam) return;
  const engine::Vector3 f = transform().forward();
  const engine::Vector3 h = engine::math::normalized(engine::Vector3{f.x, 0, f.z});
  if (h != engine::Vector3{0})
    heading_ = engine::math::normalized(engine::math::lerp(heading_, h, chaseFilter));
  // Blending two opposite headings half and half cancels to zero, which would leave the camera no
  // side to trail from.
  if (heading_ == engine::Vector3{0}) heading_ = engine::math::kForward;
  engine::Transform& t = cam->transform();
  // With a filter of 0.15, a camera 20 units from a goal at rest moves 3 units, then 2.55.
  t.setPosition(engine::math::lerp(t.position(), wantedPosition(), chaseFilter));
  t.lookAt(transform().position() + engine::math::kUp * lookAtHeight);
}

}  // namespace game
