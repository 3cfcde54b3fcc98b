#pragma once
// A point the minimap shows for its object while this component is enabled and the object is
// active: the player (an arrow that turns with the object's heading), the mission point,
// targets. Scenes and game code switch markers with SetVisible or by enabling the component.
// Mission points stay on the map's rim when they are out of range, so the player sees which way.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Engine;
}

namespace ui {

enum class MiniMapMarkerKind { Player, MissionPoint, Target, Custom };
SKYWAY_ENUM(MiniMapMarkerKind, Player, MissionPoint, Target, Custom)

class MiniMapMarker : public engine::Component {
 public:
  MiniMapMarkerKind kind = MiniMapMarkerKind::Target;
  engine::Color color{0, 0, 0, 0};  // transparent: the kind's own colour
  float size = 0;                   // pixels; 0: the kind's own size
  bool keepOnRim = false;           // shown on the map's edge when out of range
  int order = 0;                    // higher draws on top of lower

  // The colour, size and rim rule with the kind's defaults filled in.
  engine::Color shownColor() const;
  float shownSize() const;
  bool shownOnRim() const { return keepOnRim || kind == MiniMapMarkerKind::MissionPoint; }

  void SetVisible(bool visible) { setEnabled(visible); }

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  // The enabled markers of an engine, in the order they were enabled.
  static const std::vector<MiniMapMarker*>& active(engine::Engine& engine);
};

}  // namespace ui
