#pragma once
// A small second component type, for references of the wrong type and abstract-free lookups.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::test {

class Marker : public Component {
 public:
  int value = 0;
  void describe(Fields& f) override { f("value", value); }
};

}  // namespace engine::test
