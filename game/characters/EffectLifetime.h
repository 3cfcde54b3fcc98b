#pragma once
// An effect object that goes by itself: its particle systems stop emitting after `emitFor`
// seconds (0: they emit until the end) and the object is removed after `lifetime` seconds.

#include "engine/core/Component.h"

class EffectLifetime : public engine::Component {
 public:
  float lifetime = 2.0f;
  float emitFor = 0.0f;

  void start() override;
  void StopEmitting();
  void describe(engine::Fields& f) override;
};
