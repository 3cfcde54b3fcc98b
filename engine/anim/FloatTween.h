#pragma once
// Drives any float through a getter and setter: a canvas group's alpha, a volume, a light's
// intensity. The owner object, when given, bounds the tween's life.

#include <functional>

#include "engine/anim/Tween.h"

namespace engine {

class FloatTween : public Tween {
 public:
  FloatTween(std::function<float()> get, std::function<void(float)> set, float to, float duration,
             Object* owner = nullptr);

 protected:
  void begin() override;
  void apply(float p) override;

 private:
  std::function<float()> get_;
  std::function<void(float)> set_;
  float from_ = 0, to_;
};

}  // namespace engine
