/*
 * Keeps one list of enabled markers per engine and fills in a marker's look from its kind.
 * onEnable and onDisable maintain the list, and the map reads it through active, then asks each
 * marker for its colour and size.
 */
#include "kits/ui/MiniMapMarker.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"

SKYWAY_REGISTER_AS(ui::MiniMapMarker, "MiniMapMarker")
    .method("SetVisible", &ui::MiniMapMarker::SetVisible);

namespace ui {

namespace {
engine::EngineLocal<std::vector<MiniMapMarker*>> enabledMarkers;
}  // namespace

void MiniMapMarker::describe(engine::Fields& f) {
  Component::describe(f);
  f("kind", kind)("color", color)("size", size)("keepOnRim", keepOnRim)("order", order);
}

engine::Color MiniMapMarker::shownColor() const {
  // Any alpha above 0 counts as a chosen colour, however faint.
  if (color.a > 0) return color;
  switch (kind) {
    case MiniMapMarkerKind::Player:
      return {0.2f, 0.65f, 1.0f, 1};
    case MiniMapMarkerKind::MissionPoint:
      return {1.0f, 0.85f, 0.1f, 1};
    case MiniMapMarkerKind::Target:
      return {0.95f, 0.2f, 0.15f, 1};
    case MiniMapMarkerKind::Custom:
      break;
  }
  return {1, 1, 1, 1};
}

float MiniMapMarker::shownSize() const {
  if (size > 0) return size;
  return kind == MiniMapMarkerKind::Player ? 14.0f
         : kind == MiniMapMarkerKind::MissionPoint ? 12.0f
                                                   : 9.0f;
}

void MiniMapMarker::onEnable() {
  auto& list = enabledMarkers.get(gameObject().engine());
  // The search keeps a marker listed once; a second entry would be placed and drawn twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void MiniMapMarker::onDisable() {
  std::erase(enabledMarkers.get(gameObject().engine()), this);
}

// Returns the live list, so enabling or disabling a marker while walking it can invalidate the
// iteration.
const std::vector<MiniMapMarker*>& MiniMapMarker::active(engine::Engine& engine) {
  return enabledMarkers.get(engine);
}

}  // namespace ui
