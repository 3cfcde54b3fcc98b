/*
 * Works out where a canvas element lies from its anchors, pivot and offsets, by one walk from the
 * root element down to it. Each step yields a rectangle around the element's own pivot and a
 * matrix into its parent's space; the product of these matrices leads to canvas units, and the
 * canvas scale turns those into pixels. Nothing is cached here, so a query sees changed fields at
 * once but costs a walk as long as the element is deep. Hit tests run the same path backwards
 * through the inverse matrix.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

SKYWAY_REGISTER(RectTransform);

void RectTransform::describe(Fields& f) {
  f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)(
      "anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
}

// The pivot keeps its value: with a zero offset it lands at the same fraction of the parent, so
// the element covers the parent for any pivot.
void RectTransform::stretchToParent() {
  anchorMin = Vector2{0, 0};
  anchorMax = Vector2{1, 1};
  anchoredPosition = Vector2{0, 0};
  sizeDelta = Vector2{0, 0};
}

// Solves the size rule of rectFor for sizeDelta. With a parent 800 wide and anchors at 0.25 and
// 0.75 the span is 400, so a width of 500 stores 100.
void RectTransform::setSizeWithCurrentAnchors(float width, float height) {
  const Vector2 parentSize = parentRect().size();
  const Vector2 span = (anchorMax - anchorMin) * parentSize;
  sizeDelta = Vector2{width, height} - span;
}

// Looks at the direct parent only. A plain object in between ends the chain, and the element below
// it counts as a root.
RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

bool RectTransform::isRoot() const {
  return parentRectTransform() == nullptr;
}

// Only the topmost element is asked for a canvas; one further down the chain is not considered.
Canvas* RectTransform::rootCanvas() const {
  const RectTransform* r = this;
  while (RectTransform* p = r->parentRectTransform()) r = p;
  return r->getComponent<Canvas>();
}

float RectTransform::scaleFactor() const {
  Canvas* c = rootCanvas();
  return c ? c->scaleFactor() : 1.0f;
}

namespace {
// The area a root element lays out in: the canvas (or the screen outside a canvas), with its
// origin at the bottom left.
Rect canvasArea(const Canvas* c) {
  const Vector2 s = c ? c->size() : Canvas::screenSize();
  return Rect(0, 0, s.x, s.y);
}
Rect rootArea(const RectTransform& r) {
  return canvasArea(r.getComponent<Canvas>());
}

glm::mat3 translation(const Vector2& t) {
  glm::mat3 m(1.0f);
  // glm stores columns, so the third column holds the offset, applied to points whose third
  // component is 1.
  m[2] = glm::vec3(t, 1.0f);
  return m;
}

// One step of the layout. `canvasRoot`: the element is a root carrying a canvas, which covers
// `parentLocal` (then the root area) whatever its anchors and size.
Rect rectFor(const RectTransform& e, const Rect& parentLocal, bool canvasRoot) {
  Vector2 size = parentLocal.size();
  if (!canvasRoot) {
    // A parent's minimum corner is usually not zero, because its space has its origin at its
    // pivot; the anchor fractions must be counted from that corner.
    const Vector2 aMin = parentLocal.min() + parentLocal.size() * e.anchorMin;
    const Vector2 aMax = parentLocal.min() + parentLocal.size() * e.anchorMax;
    size = (aMax - aMin) + e.sizeDelta;
  }
  // Puts the pivot at the origin: size 200 x 100 with pivot (0.5, 0) spans x -100 to 100 and y 0
  // to 100.
  return Rect(-e.pivot.x * size.x, -e.pivot.y * size.y, size.x, size.y);
}

glm::mat3 placementFor(const RectTransform& e, const Rect& parentLocal, bool canvasRoot) {
  Vector2 at;
  if (canvasRoot) {
    at = parentLocal.min() + parentLocal.size() * e.pivot;
  } else {
    const Vector2 aMin = parentLocal.min() + parentLocal.size() * e.anchorMin;
    const Vector2 aMax = parentLocal.min() + parentLocal.size() * e.anchorMax;
    // With anchors at x 0 and 400, pivot 0.25 and an anchored position of 10, the pivot sits at x
    // 110.
    at = aMin + (aMax - aMin) * e.pivot + e.anchoredPosition;
  }
  glm::mat3 m = translation(at);
  const Transform& t = e.transform();
  // Most elements are not turned: skip the quaternion's conversion to angles for them.
  const Quaternion q = t.localRotation();
  const float turn = q.x == 0 && q.y == 0 && q.z == 0 ? 0.0f : t.localEulerAngles().z;
  if (turn != 0) {
    const float a = turn * math::kDeg2Rad;
    glm::mat3 r(1.0f);
    r[0] = glm::vec3(std::cos(a), std::sin(a), 0);
    r[1] = glm::vec3(-std::sin(a), std::cos(a), 0);
    // Multiplying on the right makes scale act first, then the turn, then the move, so both scale
    // and turn work around the pivot.
    m = m * r;
  }
  const Vector3 s = t.localScale();
  if (s.x != 1 || s.y != 1) {
    glm::mat3 sc(1.0f);
    sc[0][0] = s.x;
    sc[1][1] = s.y;
    m = m * sc;
  }
  return m;
}

// The element's rectangle, its local-to-canvas matrix and the root canvas, from one walk down
// from the root: every element's rectangle depends on all of its ancestors', so walking up
// again for each level would cost the square of the depth (the minimap asks many times a frame).
struct Layout {
  Rect rect;
  glm::mat3 toCanvas{1.0f};
  const Canvas* canvas = nullptr;
};

Layout layoutOf(const RectTransform& e) {
  constexpr size_t kInline = 32;
  std::array<const RectTransform*, kInline> inlineChain;
  std::vector<const RectTransform*> longChain;
  size_t depth = 0;
  for (const RectTransform* r = &e; r; r = r->parentRectTransform()) {
    if (depth < kInline) {
      inlineChain[depth] = r;
    } else {
      // The 33rd element moves the chain to the vector, which then has to hold the first 32 as
      // well, since only one of the two containers is read below.
      if (longChain.empty()) longChain.assign(inlineChain.begin(), inlineChain.end());
      longChain.push_back(r);
    }
    ++depth;
  }
  const RectTransform* const* chain = longChain.empty() ? inlineChain.data() : longChain.data();
  // chain[depth - 1] is the root.
  const RectTransform& root = *chain[depth - 1];
  Layout out;
  out.canvas = root.getComponent<Canvas>();
  const Rect area = canvasArea(out.canvas);
  const bool canvasRoot = out.canvas != nullptr;
  out.toCanvas = placementFor(root, area, canvasRoot);
  out.rect = rectFor(root, area, canvasRoot);
  // Tests before it decrements: a depth of 3 visits indexes 1 and 0, and a lone root, already
  // placed above, skips the loop.
  for (size_t i = depth - 1; i-- > 0;) {
    // The matrix comes before the rectangle because both need the parent's rectangle, which the
    // next line overwrites.
    out.toCanvas = out.toCanvas * placementFor(*chain[i], out.rect, false);
    out.rect = rectFor(*chain[i], out.rect, false);
  }
  return out;
}
}  // namespace

// A root carrying a canvas ignores `parentLocal` and covers the canvas area.
Rect RectTransform::rectIn(const Rect& parentLocal) const {
  if (isRoot() && getComponent<Canvas>()) return rectFor(*this, rootArea(*this), true);
  return rectFor(*this, parentLocal, false);
}

glm::mat3 RectTransform::placementIn(const Rect& parentLocal) const {
  if (isRoot() && getComponent<Canvas>()) return placementFor(*this, rootArea(*this), true);
  return placementFor(*this, parentLocal, false);
}

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentRectTransform()) return p->rect();
  return rootArea(*this);
}

Rect RectTransform::rect() const {
  return layoutOf(*this).rect;
}

glm::mat3 RectTransform::localToCanvas() const {
  return layoutOf(*this).toCanvas;
}

std::array<Vector2, 4> RectTransform::worldCorners() const {
  const Layout l = layoutOf(*this);
  const glm::mat3& m = l.toCanvas;
  const Rect& r = l.rect;
  const float k = l.canvas ? l.canvas->scaleFactor() : 1.0f;
  const Vector2 local[4] = {
      {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  std::array<Vector2, 4> out;
  for (int i = 0; i < 4; ++i) out[i] = Vector2(m * glm::vec3(local[i], 1.0f)) * k;
  return out;
}

Rect RectTransform::canvasRect() const {
  const float k = scaleFactor();
  const Rect s = screenRect();
  return Rect(s.x / k, s.y / k, s.width / k, s.height / k);
}

// Takes the minimum and maximum over all four corners, since a turn or a negative scale can put
// any of them outermost.
Rect RectTransform::screenRect() const {
  const auto c = worldCorners();
  Vector2 mn = c[0], mx = c[0];
  for (const Vector2& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Rect::minMax(mn, mx);
}

// Undoes the canvas scale first, then the element's placement. The inverse exists only if no
// element in the chain has an x or y scale of zero.
Vector2 RectTransform::screenToLocal(const Vector2& screen) const {
  const glm::mat3 inv = glm::inverse(localToCanvas());
  return Vector2(inv * glm::vec3(screen / scaleFactor(), 1.0f));
}

// Compares in local space, so a turned element is hit by its true shape and not by its larger
// screen bounds.
bool RectTransform::containsScreenPoint(const Vector2& screen) const {
  return rect().contains(screenToLocal(screen));
}

}  // namespace engine
