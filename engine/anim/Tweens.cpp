/*
 * Forwards each call to the current engine's TweenService, so game code needs no handle to it. The
 * makers go through create(), which queues the new tween in the service and returns a reference
 * for chaining setters. Kills and queries pass their target or id straight on.
 */
#include "engine/anim/Tweens.h"

#include "engine/core/Engine.h"

namespace engine {

// An engine must be current before any call here, since the pointer is dereferenced directly.
TweenService& Tweens::service() {
  return Engine::current()->service<TweenService>();
}

MoveTween& Tweens::move(Transform& t, const Vector3& to, float duration) {
  return service().create<MoveTween>(t, to, duration);
}
LocalMoveAxisTween& Tweens::localMove(Transform& t, Axis axis, float to, float duration) {
  return service().create<LocalMoveAxisTween>(t, axis, to, duration);
}
RotateTween& Tweens::rotate(Transform& t, const Vector3& eulerDegrees, float duration) {
  return service().create<RotateTween>(t, eulerDegrees, duration);
}
ScaleTween& Tweens::scale(Transform& t, const Vector3& to, float duration) {
  return service().create<ScaleTween>(t, to, duration);
}
// Uniform scale: 2 becomes the target (2, 2, 2).
ScaleTween& Tweens::scale(Transform& t, float to, float duration) {
  return scale(t, Vector3(to), duration);
}
// With an owner the tween stops once that object is destroyed; without one, whatever the callbacks
// capture must outlive the tween.
FloatTween& Tweens::to(std::function<float()> get, std::function<void(float)> set, float to,
                       float duration, Object* owner) {
  return service().create<FloatTween>(std::move(get), std::move(set), to, duration, owner);
}
ValueTween& Tweens::value(float from, float to, float duration, std::function<void(float)> update,
                          Object* owner) {
  return service().create<ValueTween>(from, to, duration, std::move(update), owner);
}
Sequence& Tweens::sequence() {
  return service().create<Sequence>();
}

int Tweens::kill(const Object& target, bool complete) {
  return service().kill(&target, complete);
}
int Tweens::kill(std::string_view id, bool complete) {
  return service().kill(id, complete);
}
void Tweens::killAll(bool complete) {
  service().killAll(complete);
}
bool Tweens::isTweening(const Object& target) {
  return service().isTweening(&target);
}

}  // namespace engine
