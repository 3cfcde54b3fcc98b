/*
 * Projects a shadow object along the sun's forward direction onto the first surface hit, once per
 * physics step. start fills in by name whichever of container, shadow and sun is unassigned, and
 * fixedUpdate does nothing while one is absent. The container takes position, angles and scale,
 * while the shadow object is switched on or off and gets the alpha. Its strength comes from fade,
 * which cameraFade can lower further in the compatibility mode.
 */
#include "game/flight/aids/GSShadowAux.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using engine::Vector3;

SKYWAY_REGISTER(GSShadowAux);

void GSShadowAux::describe(engine::Fields& f) {
  Component::describe(f);
  f("searchShadowContainerObjectName", searchShadowContainerObjectName)(
      "searchShadowChildObjectName", searchShadowChildObjectName)(
      "searchShadowLightDirectionObjectName", searchShadowLightDirectionObjectName)(
      "searchShadowProjectsOverLayerMask", searchShadowProjectsOverLayerMask)(
      "searchShadowAlpha", searchShadowAlpha)("searchShadowSize", searchShadowSize)(
      "searchShadowSizeY", searchShadowSizeY)("searchShadowDistanceMin", searchShadowDistanceMin)(
      "searchShadowDistanceMid", searchShadowDistanceMid)(
      "searchShadowDistanceMax", searchShadowDistanceMax)(
      "searchShadowProCompat", searchShadowProCompat)(
      "searchShadowDistanceMinFromCamera", searchShadowDistanceMinFromCamera)(
      "searchShadowDistanceMinFromCameraTransition", searchShadowDistanceMinFromCameraTransition)(
      "shadowcontainer", shadowcontainer)("shadow", shadow)("sunlight", sunlight)(
      "shadow_scale", shadow_scale);
}

void GSShadowAux::start() {
  // The container and its shadow belong to this aircraft; the sun is the scene's.
  if (!shadowcontainer)
    if (engine::Transform* t = transform().find(searchShadowContainerObjectName))
      shadowcontainer = &t->gameObject();
  // Reached with an empty reference only when no child of the aircraft has that name.
  if (!shadowcontainer) shadowcontainer = engine::GameObject::find(searchShadowContainerObjectName);
  // The shadow is sought under the container, so the container has to be resolved first.
  if (!shadow && shadowcontainer)
    if (engine::Transform* t = shadowcontainer->transform().find(searchShadowChildObjectName))
      shadow = &t->gameObject();
  if (!sunlight) sunlight = engine::GameObject::find(searchShadowLightDirectionObjectName);
  // The container takes the aircraft's angles as its own: carried under the aircraft it would
  // turn twice.
  if (engine::GameObject* c = shadowcontainer.get(); c && c->transform().isChildOf(transform()))
    c->transform().setParent(nullptr, true);
}

float GSShadowAux::fade(float d) const {
  const float min = searchShadowDistanceMin, mid = searchShadowDistanceMid;
  const float max = searchShadowDistanceMax;
  float j = 0;
  // With the default 25, 125 and 1025, d = 75 gives 50 / 100 = 0.5 and d = 575 gives 450 / 900 =
  // 0.5. Below min the result is negative, which fixedUpdate treats as hidden. Bands of no width
  // skip the division.
  if (d < mid)
    j = mid > min ? (d - min) / (mid - min) : 1.0f;
  else if (d < max)
    j = max > mid ? (max - d) / (max - mid) : 0.0f;
  return std::isfinite(j) ? j : 0.0f;
}

float GSShadowAux::cameraFade(float c) const {
  const float start = searchShadowDistanceMinFromCamera;
  const float width = searchShadowDistanceMinFromCameraTransition;
  if (c < start) return 0;
  // A width of 0 makes a hard switch at start and avoids dividing by zero. With the defaults 130
  // and 15, a camera distance of 136 gives 6 / 15 = 0.4, and from 145 on the result is 1.
  if (width <= 0) return 1;
  return std::min((c - start) / width, 1.0f);
}

void GSShadowAux::fixedUpdate() {
  engine::GameObject* container = shadowcontainer.get();
  engine::GameObject* s = shadow.get();
  engine::GameObject* sun = sunlight.get();
  if (!container || !s || !sun) return;
  const Vector3 dir = sun->transform().forward();
  // Starting the ray this far along the light passes over surfaces closer to the aircraft than
  // that.
  const Vector3 origin = transform().position() + dir * searchShadowDistanceMin;
  engine::RaycastHit hit;
  if (!engine::Physics::raycast(origin, dir, hit, engine::Physics::kInfinity,
                                static_cast<uint32_t>(searchShadowProjectsOverLayerMask))) {
    s->setActive(false);
    return;
  }
  engine::Transform& c = container->transform();
  c.setLocalEulerAngles(transform().localEulerAngles());
  // The defaults give (10, 3.3, 10).
  shadow_scale = Vector3{searchShadowSize, searchShadowSize * searchShadowSizeY, searchShadowSize};
  c.setLocalScale(shadow_scale);
  // Backed off a little toward the sun, so the flat object does not coincide with the surface and
  // flicker.
  c.setPosition(hit.point - dir * 0.1f);
  // The distance counts from the shifted origin, not from the aircraft: with the default 25, a
  // surface 100 away along the light gives d = 75.
  float j = fade(hit.distance);
  // The camera limit can only weaken the shadow, and without a main camera it is skipped. It
  // measures from the container, so the container must already be in place.
  if (searchShadowProCompat) {
    if (engine::Camera* cam = engine::Camera::main(gameObject().engine()))
      j = std::min(j, cameraFade(engine::math::distance(c.position(), cam->transform().position())));
  }
  if (j <= 0) {
    s->setActive(false);
    return;
  }
  s->setActive(true);
  // The value falls as the shadow strengthens: with the default alpha of 0.2, j = 0.5 writes 0.9
  // and j = 1 writes 0.8.
  if (engine::MeshRenderer* r = s->getComponent<engine::MeshRenderer>())
    r->drawnMaterial().setFloat(engine::Material::kAlpha, 1 - j * searchShadowAlpha);
}

}  // namespace game
