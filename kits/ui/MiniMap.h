#pragma once
// A north-up, top-down view of the objects on the "MiniMap" layer around a centre object (the
// player), drawn into the rectangle of its own RectTransform on the HUD (a corner of the
// screen), with the enabled MiniMapMarkers on top. The drawing goes through the immediate-mode
// GUI, so placement is worked out and tested without a display and drawn over the canvases in
// the window. Objects on the layer are read again every refreshInterval seconds: the layer
// holds ground and buildings, which do not move.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Rect.h"

namespace engine {
class MeshRenderer;
}

namespace ui {

class MiniMapMarker;

class MiniMap : public engine::Component {
 public:
  struct Footprint {
    engine::Rect world;  // x and z of the object's bounds seen from above
    float top = 0;       // higher objects draw over lower ones
    engine::Color color;
  };
  struct Placement {
    const MiniMapMarker* marker = nullptr;
    engine::Vector2 position{0};  // screen pixels, origin bottom left
    float heading = 0;            // degrees clockwise from north (+z)
    bool onRim = false;           // out of range, held at the edge
  };

  engine::Ref<engine::GameObject> target;  // the map's centre; null: `center`
  engine::Vector3 center{0};
  float worldRadius = 160;  // world units from the centre to the nearest edge of the map
  std::string layerName = "MiniMap";
  engine::Color backgroundColor{0.08f, 0.12f, 0.1f, 0.85f};
  engine::Color borderColor{0.95f, 0.95f, 0.95f, 0.9f};
  float borderWidth = 3;
  float refreshInterval = 1;
  int guiDepth = 10;  // below most immediate-mode screens

  void describe(engine::Fields& f) override;
  void start() override;
  void update() override;
  void onGUI() override;

  // The map's rectangle in screen pixels (origin bottom left).
  engine::Rect mapRect() const;
  engine::Vector3 centre() const;
  // Pixels per world unit.
  float scale() const;
  // Where a world point falls on the screen, not limited to the map.
  engine::Vector2 worldToMap(const engine::Vector3& world) const;
  // The enabled markers of active objects that fall on the map (or sit on its rim), lowest
  // `order` first.
  std::vector<Placement> placeMarkers() const;
  // The layer's objects inside the map, clipped to it, in screen pixels, lowest first.
  std::vector<std::pair<engine::Rect, engine::Color>> visibleFootprints() const;

  // Reads the layer's objects now.
  void refreshFootprints();
  const std::vector<Footprint>& footprints() const { return footprints_; }

 private:
  // What turns world positions into map pixels, worked out once per pass: finding the map's
  // screen rectangle walks the canvas hierarchy, too dear to repeat per point.
  struct Projection {
    engine::Rect map;
    engine::Vector3 centre;
    float scale = 0;
    engine::Vector2 toMap(const engine::Vector3& world) const;
  };
  Projection projection() const;

  std::vector<Footprint> footprints_;
  float sinceRefresh_ = 0;
};

}  // namespace ui
