#pragma once
// A text label of a canvas. Drawing (font, wrapping) is the renderer's; this holds what to draw.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
SKYWAY_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight)

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
SKYWAY_ENUM(FontStyle, Normal, Bold, Italic, BoldAndItalic)

class Text : public Graphic {
 public:
  std::string text;
  std::string font;  // asset path; empty for the default font
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;

  void describe(Fields& f) override;
  void setText(std::string value) { text = std::move(value); }
};

}  // namespace engine
