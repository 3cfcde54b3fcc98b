#pragma once
// A picture on a canvas, whole or partly filled (progress bars, radial timers). The filled
// region is available as a polygon in the rectangle's 0..1 coordinates, so the renderer and the
// tests share one definition of what a fill shows.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageType { Simple, Filled };
SKYWAY_ENUM(ImageType, Simple, Filled)

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
SKYWAY_ENUM(FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

// fillOrigin values per method.
enum class OriginHorizontal { Left, Right };
enum class OriginVertical { Bottom, Top };
enum class Origin90 { BottomLeft, TopLeft, TopRight, BottomRight };
enum class Origin180 { Bottom, Left, Top, Right };
enum class Origin360 { Bottom, Right, Top, Left };

class Image : public Graphic {
 public:
  std::string sprite;          // asset path of the picture
  std::string overrideSprite;  // shown instead of `sprite` when set
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;  // 0..1
  bool fillClockwise = true;
  bool preserveAspect = false;

  void describe(Fields& f) override;

  const std::string& activeSprite() const {
    return overrideSprite.empty() ? sprite : overrideSprite;
  }
  void setFillAmount(float amount) { fillAmount = math::clamp01(amount); }
  // The visible region as a convex polygon in 0..1 coordinates of the rectangle (x right, y up),
  // counter-clockwise. Empty when nothing shows; the whole square for Simple images.
  std::vector<Vector2> fillPolygon() const;
};

}  // namespace engine
