/*
 * Flattens the tree of each active root canvas into a list of graphics with screen corners and
 * combined group effects, and answers which element lies under a point. build collects and sorts
 * the canvases, walk appends the elements, and buildGrid then files the hit candidates by index
 * into screen cells. Indices rise in drawing order, so searching backwards finds the top-most
 * first. The list is a snapshot holding raw pointers, so build must run again after graphics move
 * or are destroyed, before the next query.
 */
#include "engine/ui/UiLayout.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct GroupState {
  float alpha = 1;
  bool blocks = true;
};

// Groups are passed by value, so a group's alpha and blocking reach its own subtree but not its
// siblings. Elements under a nested canvas still carry the root canvas's pointer.
void walk(GameObject& g, const glm::mat3& parentToCanvas, const Rect& parentRect, float scale,
          GroupState groups, Canvas* canvas, std::vector<UiElement>& out) {
  if (!g.activeInHierarchy()) return;
  RectTransform* rt = g.getComponent<RectTransform>();
  if (!rt) return;  // not a canvas element: nothing under it is laid out
  const glm::mat3 toCanvas = parentToCanvas * rt->placementIn(parentRect);
  const Rect local = rt->rectIn(parentRect);
  for (CanvasGroup* c : g.getComponents<CanvasGroup>()) {
    if (!c->isActiveAndEnabled()) continue;
    // Drops what came from above and also from earlier groups on this same object; this group's
    // own values then apply.
    if (c->ignoreParentGroups) groups = GroupState{};
    groups.alpha *= c->alpha;
    groups.blocks = groups.blocks && c->blocksRaycasts;
  }
  for (Graphic* graphic : g.getComponents<Graphic>()) {
    if (!graphic->isActiveAndEnabled()) continue;
    UiElement e{graphic, canvas, {}, {}, {}, local, true, groups.alpha, groups.blocks};
    glm::mat3 toScreen = toCanvas;
    toScreen[0] *= scale;
    toScreen[1] *= scale;
    // Scales the translation but keeps the last component at 1, so the matrix stays affine: scale
    // 2 turns an offset of (10, 5) into (20, 10).
    toScreen[2] = glm::vec3(Vector2(toCanvas[2]) * scale, 1.0f);
    const Vector2 pts[4] = {{local.xMin(), local.yMin()},
                            {local.xMin(), local.yMax()},
                            {local.xMax(), local.yMax()},
                            {local.xMax(), local.yMin()}};
    Vector2 mn{1e30f}, mx{-1e30f};
    for (int i = 0; i < 4; ++i) {
      e.corners[i] = Vector2(toScreen * glm::vec3(pts[i], 1.0f));
      mn = glm::min(mn, e.corners[i]);
      mx = glm::max(mx, e.corners[i]);
    }
    e.bounds = Rect::minMax(mn, mx);
    e.axisAligned =
        toScreen[0][1] == 0 && toScreen[1][0] == 0 && toScreen[0][0] > 0 && toScreen[1][1] > 0;
    e.screenToLocal = glm::inverse(toScreen);
    out.push_back(e);
  }
  Transform& t = g.transform();
  for (size_t i = 0, n = t.childCount(); i < n; ++i)
    walk(t.getChild(i).gameObject(), toCanvas, local, scale, groups, canvas, out);
}

}  // namespace

void UiLayout::build(Engine& engine) {
  elements_.clear();
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.findObjectsOfType<Canvas>()) {
    if (!c->isActiveAndEnabled()) continue;
    RectTransform* rt = c->getComponent<RectTransform>();
    if (rt && rt->isRoot()) roots.push_back(c);
  }
  // Stable, so canvases with equal sortingOrder keep the order they were found in.
  std::stable_sort(roots.begin(), roots.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  for (Canvas* c : roots) {
    const Vector2 size = c->size();
    walk(c->gameObject(), glm::mat3(1.0f), Rect(0, 0, size.x, size.y), c->scaleFactor(),
         GroupState{}, c, elements_);
  }
  screen_ = Canvas::screenSize();
  buildGrid();
}

void UiLayout::buildGrid() {
  cells_.assign(kGrid * kGrid, {});
  outside_.clear();
  // Without a screen every point counts as off it and outside_ is empty, so hitTest returns -1.
  if (screen_.x <= 0 || screen_.y <= 0) return;
  const Vector2 cell = screen_ / static_cast<float>(kGrid);
  for (int i = 0; i < static_cast<int>(elements_.size()); ++i) {
    const UiElement& e = elements_[static_cast<size_t>(i)];
    if (!e.graphic->raycastTarget || !e.blocksRaycasts) continue;
    const Rect& b = e.bounds;
    if (b.xMin() < 0 || b.yMin() < 0 || b.xMax() > screen_.x || b.yMax() > screen_.y)
      outside_.push_back(i);
    // On a 1600 wide screen cells are 100 wide, so bounds from 150 to 420 cover columns 1 to 4; an
    // edge at 1600 gives 16, clamped to 15.
    const int x0 = std::clamp(static_cast<int>(b.xMin() / cell.x), 0, kGrid - 1);
    const int x1 = std::clamp(static_cast<int>(b.xMax() / cell.x), 0, kGrid - 1);
    const int y0 = std::clamp(static_cast<int>(b.yMin() / cell.y), 0, kGrid - 1);
    const int y1 = std::clamp(static_cast<int>(b.yMax() / cell.y), 0, kGrid - 1);
    // Clamping would otherwise file an element lying wholly off the screen in the border cells;
    // outside_ already holds it.
    if (b.xMax() < 0 || b.yMax() < 0 || b.xMin() >= screen_.x || b.yMin() >= screen_.y) continue;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(y * kGrid + x)].push_back(i);
  }
}

bool UiLayout::hits(const UiElement& e, const Vector2& p) const {
  if (!e.bounds.contains(p)) return false;
  if (e.axisAligned) return true;
  // A square of side 100 turned 45 degrees has bounds about 141 wide whose corners lie outside the
  // square, so the point is checked in local space.
  const Vector2 local(e.screenToLocal * glm::vec3(p, 1.0f));
  return e.localRect.contains(local);
}

int UiLayout::hitTest(const Vector2& p) const {
  const bool onScreen = p.x >= 0 && p.y >= 0 && p.x < screen_.x && p.y < screen_.y;
  if (!onScreen) {
    for (auto it = outside_.rbegin(); it != outside_.rend(); ++it)
      if (hits(elements_[static_cast<size_t>(*it)], p)) return *it;
    return -1;
  }
  const Vector2 cell = screen_ / static_cast<float>(kGrid);
  const int cx = std::clamp(static_cast<int>(p.x / cell.x), 0, kGrid - 1);
  const int cy = std::clamp(static_cast<int>(p.y / cell.y), 0, kGrid - 1);
  const auto& list = cells_[static_cast<size_t>(cy * kGrid + cx)];
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (hits(elements_[static_cast<size_t>(*it)], p)) return *it;
  return -1;
}

std::vector<int> UiLayout::hitTestAll(const Vector2& p) const {
  std::vector<int> out;
  // Scans the whole list rather than the grid, so it repeats the candidate test of buildGrid.
  for (int i = static_cast<int>(elements_.size()) - 1; i >= 0; --i) {
    const UiElement& e = elements_[static_cast<size_t>(i)];
    if (e.graphic->raycastTarget && e.blocksRaycasts && hits(e, p)) out.push_back(i);
  }
  return out;
}

}  // namespace engine
