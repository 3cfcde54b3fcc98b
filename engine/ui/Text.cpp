/*
 * Lists a text label's settings as fields, after those its Graphic base adds.
 */
#include "engine/ui/Text.h"

namespace engine {

SKYWAY_REGISTER(Text).base<Graphic>();

void Text::describe(Fields& f) {
  Graphic::describe(f);
  f("text", text)("font", font)("fontSize", fontSize)("fontStyle", fontStyle)(
      "alignment", alignment)("lineSpacing", lineSpacing);
}

}  // namespace engine
