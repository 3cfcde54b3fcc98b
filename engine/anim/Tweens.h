#pragma once
// Making and stopping tweens from game code, on the running engine's TweenService:
//   Tweens::scale(alert, alert.localScale() * 1.2f, 0.5f).setEase(Ease::InElastic).setLoops(50);
//   Tweens::fade(canvasGroup, 0.1f, 1.5f);      // anything with alpha() and setAlpha(float)
//   Sequence& s = Tweens::sequence();
//   s.append(Tweens::move(t, a, 1)).join(Tweens::rotate(t, e, 1)).appendCallback(done);

#include <concepts>
#include <functional>
#include <string_view>

#include "engine/anim/FloatTween.h"
#include "engine/anim/LocalMoveAxisTween.h"
#include "engine/anim/MoveTween.h"
#include "engine/anim/RotateTween.h"
#include "engine/anim/ScaleTween.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/TweenService.h"
#include "engine/anim/ValueTween.h"

namespace engine {

class Tweens {
 public:
  static TweenService& service();

  static MoveTween& move(Transform& t, const Vector3& to, float duration);
  static LocalMoveAxisTween& localMove(Transform& t, Axis axis, float to, float duration);
  static RotateTween& rotate(Transform& t, const Vector3& eulerDegrees, float duration);
  static ScaleTween& scale(Transform& t, const Vector3& to, float duration);
  static ScaleTween& scale(Transform& t, float to, float duration);
  static FloatTween& to(std::function<float()> get, std::function<void(float)> set, float to,
                        float duration, Object* owner = nullptr);
  static ValueTween& value(float from, float to, float duration, std::function<void(float)> update,
                           Object* owner = nullptr);
  static Sequence& sequence();

  // The alpha of a canvas group, image or any object with alpha() and setAlpha(float).
  template <class T>
  requires std::derived_from<T, Object> && requires(T& x, float a) {
    { x.alpha() } -> std::convertible_to<float>;
    x.setAlpha(a);
  }
  static FloatTween& fade(T& target, float to, float duration) {
    T* p = &target;  // the tween dies with the target, so the pointer never dangles
    return Tweens::to([p] { return static_cast<float>(p->alpha()); },
                      [p](float a) { p->setAlpha(a); }, to, duration, p);
  }

  static int kill(const Object& target, bool complete = false);
  static int kill(std::string_view id, bool complete = false);
  static void killAll(bool complete = false);
  static bool isTweening(const Object& target);
};

}  // namespace engine
