#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace engine {

SKYWAY_REGISTER(RectTransform);

void RectTransform::describe(Fields& f) {
  f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)(
      "anchoredPosition", anchoredPosition)("sizeDelta", sizeDelta);
}

void RectTransform::stretchToParent() {
  anchorMin = Vector2{0, 0};
  anchorMax = Vector2{1, 1};
  anchoredPosition = Vector2{0, 0};
  sizeDelta = Vector2{0, 0};
}

void RectTransform::setSizeWithCurrentAnchors(float width, float height) {
  const Vector2 parentSize = parentRect().size();
  const Vector2 span = (anchorMax - anchorMin) * parentSize;
  sizeDelta = Vector2{width, height} - span;
}

RectTransform* RectTransform::parentRectTransform() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().getComponent<RectTransform>() : nullptr;
}

bool RectTransform::isRoot() const {
  return parentRectTransform() == nullptr;
}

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
Rect rootArea(const RectTransform& r) {
  if (Canvas* c = r.getComponent<Canvas>()) {
    const Vector2 s = c->size();
    return Rect(0, 0, s.x, s.y);
  }
  const Vector2 s = Canvas::screenSize();
  return Rect(0, 0, s.x, s.y);
}

glm::mat3 translation(const Vector2& t) {
  glm::mat3 m(1.0f);
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
}  // namespace

Rect RectTransform::rectIn(const Rect& parentLocal) const {
  if (isRoot() && getComponent<Canvas>()) {
    const Rect area = rootArea(*this);
    return Rect(-pivot.x * area.width, -pivot.y * area.height, area.width, area.height);
  }
  const Vector2 aMin = parentLocal.min() + parentLocal.size() * anchorMin;
  const Vector2 aMax = parentLocal.min() + parentLocal.size() * anchorMax;
  const Vector2 size = (aMax - aMin) + sizeDelta;
  return Rect(-pivot.x * size.x, -pivot.y * size.y, size.x, size.y);
}

glm::mat3 RectTransform::placementIn(const Rect& parentLocal) const {
  Vector2 at;
  if (isRoot() && getComponent<Canvas>()) {
    const Rect area = rootArea(*this);
    at = area.min() + area.size() * pivot;  // a root canvas covers its area whatever its anchors
  } else {
    const Vector2 aMin = parentLocal.min() + parentLocal.size() * anchorMin;
    const Vector2 aMax = parentLocal.min() + parentLocal.size() * anchorMax;
    at = aMin + (aMax - aMin) * pivot + anchoredPosition;
  }
  glm::mat3 m = translation(at);
  const Transform& t = transform();
  const Vector3 euler = t.localEulerAngles();
  if (euler.z != 0) {
    const float a = euler.z * math::kDeg2Rad;
    glm::mat3 r(1.0f);
    r[0] = glm::vec3(std::cos(a), std::sin(a), 0);
    r[1] = glm::vec3(-std::sin(a), std::cos(a), 0);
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

Rect RectTransform::parentRect() const {
  if (RectTransform* p = parentRectTransform()) return p->rect();
  return rootArea(*this);
}

Rect RectTransform::rect() const {
  return rectIn(parentRect());
}

glm::mat3 RectTransform::localToCanvas() const {
  RectTransform* p = parentRectTransform();
  if (!p) return placementIn(rootArea(*this));
  return p->localToCanvas() * placementIn(p->rect());
}

std::array<Vector2, 4> RectTransform::worldCorners() const {
  const glm::mat3 m = localToCanvas();
  const Rect r = rect();
  const float k = scaleFactor();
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

Rect RectTransform::screenRect() const {
  const auto c = worldCorners();
  Vector2 mn = c[0], mx = c[0];
  for (const Vector2& p : c) {
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  return Rect::minMax(mn, mx);
}

Vector2 RectTransform::screenToLocal(const Vector2& screen) const {
  const glm::mat3 inv = glm::inverse(localToCanvas());
  return Vector2(inv * glm::vec3(screen / scaleFactor(), 1.0f));
}

bool RectTransform::containsScreenPoint(const Vector2& screen) const {
  return rect().contains(screenToLocal(screen));
}

}  // namespace engine
