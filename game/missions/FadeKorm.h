#pragma once
// The full-screen fade of an arrest: a black image fades in over about 1.33 s, the "arrested"
// animation is shown, and the image fades out again at the same rate. A fade asked for while
// one runs is ignored, so two requests can never leave the screen black.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Graphic;
}

class FadeKorm : public engine::Component {
 public:
  static constexpr float kRate = 0.75f;  // alpha per second

  engine::Ref<engine::GameObject> fader;  // a full-screen black image
  bool canFadeIn = false;                 // not read
  bool canFadeOut = false;

  void fadeIn();
  void fadeOut();
  bool isFading() const { return fading_; }

  void describe(engine::Fields& f) override;
  void start() override;

 private:
  engine::Routine FadeInRoutine();
  engine::Routine FadeOutRoutine();
  engine::Graphic* image() const;

  bool fading_ = false;
};
