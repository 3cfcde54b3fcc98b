/*
 * Lists a rectangle's stored corner and size; maximum edges are derived.
 */
#include "engine/ui/Rect.h"

#include "engine/core/Fields.h"

namespace engine {

void Rect::describe(Fields& f) {
  f("x", x)("y", y)("width", width)("height", height);
}

}  // namespace engine
