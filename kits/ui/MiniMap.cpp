/*
 * Projects world positions onto a screen rectangle from straight above and paints the result. Mesh
 * objects are scanned at start and then at intervals into footprints_, as world-space rectangles,
 * while the projection and the markers are worked out afresh on each call, so a moving centre
 * needs no new scan. onGUI reads that cache through visibleFootprints and paints border,
 * background, footprints and markers in that order. Placement is done with y up; the flip to
 * y-down GUI pixels happens inside onGUI.
 */
#include "kits/ui/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/RectTransform.h"
#include "kits/ui/MiniMapMarker.h"

SKYWAY_REGISTER_AS(ui::MiniMap, "MiniMap").method("RefreshFootprints", &ui::MiniMap::refreshFootprints);

namespace ui {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// Rectangles that only touch count as apart and give the default Rect, which visibleFootprints
// drops by its width test.
Rect intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return x1 > x0 && y1 > y0 ? Rect(x0, y0, x1 - x0, y1 - y0) : Rect();
}

}  // namespace

void MiniMap::describe(engine::Fields& f) {
  Component::describe(f);
  f("target", target)("center", center)("worldRadius", worldRadius)("layerName", layerName)(
      "backgroundColor", backgroundColor)("borderColor", borderColor)("borderWidth", borderWidth)(
      "refreshInterval", refreshInterval)("guiDepth", guiDepth);
}

void MiniMap::start() {
  refreshFootprints();
}

void MiniMap::update() {
  sinceRefresh_ += engine::Time::unscaledDeltaTime();
  // Unscaled time keeps the refresh going while the game's time scale is 0. An interval of 0 or
  // less turns periodic scans off, leaving start and explicit calls.
  if (refreshInterval > 0 && sinceRefresh_ >= refreshInterval) refreshFootprints();
}

Rect MiniMap::mapRect() const {
  const engine::RectTransform* rt = getComponent<engine::RectTransform>();
  return rt ? rt->screenRect() : Rect();
}

Vector3 MiniMap::centre() const {
  return target ? target->transform().position() : center;
}

MiniMap::Projection MiniMap::projection() const {
  Projection p;
  p.map = mapRect();
  p.centre = centre();
  // The shorter side decides, so worldRadius fits both ways: a 200 by 300 map with radius 160
  // gives 100 / 160 = 0.625 pixels per unit. A radius of 0 or less gives scale 0, which puts every
  // point at the map's centre instead of dividing by zero.
  p.scale = worldRadius > 0 ? std::min(p.map.width, p.map.height) * 0.5f / worldRadius : 0.0f;
  return p;
}

Vector2 MiniMap::Projection::toMap(const Vector3& world) const {
  return map.center() + Vector2(world.x - centre.x, world.z - centre.z) * scale;
}

float MiniMap::scale() const {
  return projection().scale;
}

Vector2 MiniMap::worldToMap(const Vector3& world) const {
  return projection().toMap(world);
}

std::vector<MiniMap::Placement> MiniMap::placeMarkers() const {
  std::vector<Placement> out;
  const Projection proj = projection();
  const Rect& map = proj.map;
  const Vector2 mid = map.center();
  for (const MiniMapMarker* m : MiniMapMarker::active(gameObject().engine())) {
    if (!m->isActiveAndEnabled()) continue;
    const engine::Transform& t = m->transform();
    Placement p;
    p.marker = m;
    p.position = proj.toMap(t.position());
    const Vector3 forward = t.forward();
    // Taking x before z makes +z read 0 and +x read 90; the factor turns radians into degrees.
    p.heading = std::atan2(forward.x, forward.z) * 57.2957795f;
    // Keep the whole marker inside the frame.
    const float half = m->shownSize() * 0.5f;
    // How far the marker's centre may stray from the middle: 93 pixels for size 14 on a 200-pixel
    // side. A marker larger than the map gets 0 and not a negative room.
    const Vector2 room(std::max(0.0f, map.width * 0.5f - half), std::max(0.0f, map.height * 0.5f - half));
    const Vector2 d = p.position - mid;
    if (std::abs(d.x) > room.x || std::abs(d.y) > room.y) {
      if (!m->shownOnRim()) continue;
      // Along the line from the centre, to where it leaves the frame.
      const float tx = d.x != 0 ? room.x / std::abs(d.x) : 1e30f;
      const float ty = d.y != 0 ? room.y / std::abs(d.y) : 1e30f;
      // The smaller factor belongs to the side crossed first. With room (93, 93) and d (186, 50),
      // tx is 0.5 and ty 1.86, so the marker lands at (93, 25) from the middle, its direction
      // kept. An axis with no offset gets 1e30 and so cannot win.
      p.position = mid + d * std::min(tx, ty);
      p.onRim = true;
    }
    out.push_back(p);
  }
  // Stable, so markers of equal order keep the sequence in which they were enabled and do not swap
  // between frames.
  std::stable_sort(out.begin(), out.end(), [](const Placement& a, const Placement& b) {
    return a.marker->order < b.marker->order;
  });
  return out;
}

void MiniMap::refreshFootprints() {
  // Reset before the layer check, so an unknown layer name is looked up once per interval and not
  // on every update. It also leaves the map without footprints.
  sinceRefresh_ = 0;
  footprints_.clear();
  const int layer = engine::Layers::nameToLayer(layerName);
  if (layer < 0) return;
  for (engine::MeshRenderer* r : gameObject().engine().findObjectsOfType<engine::MeshRenderer>()) {
    if (r->gameObject().layer() != layer || !r->isActiveAndEnabled()) continue;
    if (!r->getComponent<engine::MeshFilter>()) continue;
    // The bounds of the unit primitive, as placed in the world.
    const engine::Matrix4x4& m = r->transform().localToWorldMatrix();
    // Starts inverted so the first corner replaces both. All eight corners are needed because
    // rotation can make any of them the extreme: a unit cube turned 45 degrees about y covers
    // about 1.41 by 1.41.
    Vector3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
      // The three bits of i pick the signs of x, y and z: i = 5 gives (0.5, -0.5, 0.5).
      const Vector3 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
      const Vector3 w = Vector3(m * engine::Vector4(corner, 1));
      lo = glm::min(lo, w);
      hi = glm::max(hi, w);
    }
    // The colour is a copy, so a later change to the material shows after the next scan.
    footprints_.push_back({Rect(lo.x, lo.z, hi.x - lo.x, hi.z - lo.z), hi.y, r->material.color});
  }
  std::stable_sort(footprints_.begin(), footprints_.end(),
                   [](const Footprint& a, const Footprint& b) { return a.top < b.top; });
}

std::vector<std::pair<Rect, engine::Color>> MiniMap::visibleFootprints() const {
  std::vector<std::pair<Rect, engine::Color>> out;
  const Projection proj = projection();
  for (const Footprint& f : footprints_) {
    // The rectangle's y holds world z, hence its place in the third component; toMap ignores
    // height.
    const Vector2 a = proj.toMap({f.world.xMin(), 0, f.world.yMin()});
    const Vector2 b = proj.toMap({f.world.xMax(), 0, f.world.yMax()});
    const Rect clipped = intersect(Rect::minMax(glm::min(a, b), glm::max(a, b)), proj.map);
    if (clipped.width > 0) out.emplace_back(clipped, f.color);
  }
  return out;
}

void MiniMap::onGUI() {
  engine::GuiDrawList* gui = gameObject().engine().findService<engine::GuiDrawList>();
  const Rect map = mapRect();
  if (!gui || map.width <= 0 || map.height <= 0) return;
  const float screenHeight = engine::Canvas::screenSize().y;
  // Screen pixels (y up) to GUI pixels (y down).
  const auto toGui = [&](const Rect& r) { return Rect(r.x, screenHeight - r.yMax(), r.width, r.height); };
  // Kept so that each rotated marker can put the matrix back; otherwise its turn would carry over
  // to whatever is drawn next.
  const glm::mat3 before = gui->matrix();
  const float b = borderWidth;
  // The border is one larger rectangle with the map drawn over its middle. All calls share
  // guiDepth, so the layering rests on their order.
  gui->drawTexture(toGui(Rect(map.x - b, map.y - b, map.width + 2 * b, map.height + 2 * b)), "",
                   borderColor, guiDepth);
  gui->drawTexture(toGui(map), "", backgroundColor, guiDepth);
  for (const auto& [r, color] : visibleFootprints()) {
    engine::Color c = color;
    // Footprints are drawn opaque even when the material is translucent.
    c.a = 1;
    gui->drawTexture(toGui(r), "", c, guiDepth);
  }
  for (const Placement& p : placeMarkers()) {
    const float s = p.marker->shownSize();
    const Vector2 at(p.position.x, screenHeight - p.position.y);
    const Rect square(at.x - s * 0.5f, at.y - s * 0.5f, s, s);
    const engine::Color edge{0.05f, 0.05f, 0.05f, 1};
    switch (p.marker->kind) {
      case MiniMapMarkerKind::Player:
        // A square turned with the heading, and a nose ahead of it.
        gui->rotateAroundPivot(p.heading, at);
        gui->drawTexture(Rect(square.x - 1.5f, square.y - 1.5f, s + 3, s + 3), "", edge, guiDepth);
        gui->drawTexture(square, "", p.marker->shownColor(), guiDepth);
        // The nose runs from 0.95 s to 0.5 s above the centre, so it meets the square's top edge:
        // 13.3 to 7 pixels for size 14.
        gui->drawTexture(Rect(at.x - s * 0.2f, at.y - s * 0.95f, s * 0.4f, s * 0.45f), "",
                         p.marker->shownColor(), guiDepth);
        gui->setMatrix(before);
        break;
      case MiniMapMarkerKind::MissionPoint:
        // A fixed 45 degrees makes a diamond; the object's heading plays no part.
        gui->rotateAroundPivot(45, at);
        gui->drawTexture(Rect(square.x - 1.5f, square.y - 1.5f, s + 3, s + 3), "", edge, guiDepth);
        gui->drawTexture(square, "", p.marker->shownColor(), guiDepth);
        gui->setMatrix(before);
        break;
      case MiniMapMarkerKind::Target:
      case MiniMapMarkerKind::Custom:
        gui->drawTexture(Rect(square.x - 1, square.y - 1, s + 2, s + 2), "", edge, guiDepth);
        gui->drawTexture(square, "", p.marker->shownColor(), guiDepth);
        break;
    }
  }
}

}  // namespace ui
