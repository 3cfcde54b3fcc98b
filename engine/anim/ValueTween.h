#pragma once
// Runs a number from one value to another and hands every step to a callback.

#include <functional>

#include "engine/anim/Tween.h"

namespace engine {

class ValueTween : public Tween {
 public:
  ValueTween(float from, float to, float duration, std::function<void(float)> update,
             Object* owner = nullptr);
  float value() const { return value_; }

 protected:
  void apply(float p) override;

 private:
  float from_, to_, value_;
  std::function<void(float)> update_;
};

}  // namespace engine
