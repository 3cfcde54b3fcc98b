#pragma once
// Easing curves: progress 0..1 in, eased progress out (0 at 0, 1 at 1). Back and elastic
// overshoot outside 0..1 on purpose.

#include "engine/core/Fields.h"

namespace engine {

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  InElastic,
  OutElastic,
  InOutElastic
};
SKYWAY_ENUM(Ease, Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine,
            OutSine, InOutSine, InExpo, OutExpo, InOutExpo, InBack, OutBack, InOutBack, InBounce,
            OutBounce, InOutBounce, InElastic, OutElastic, InOutElastic)

float evaluateEase(Ease ease, float t);

}  // namespace engine
