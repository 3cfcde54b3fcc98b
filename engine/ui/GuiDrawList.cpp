/*
 * Collects the rectangles that components draw from onGUI and hands them out in drawing order.
 * Each frame lateFrame empties the list and runs the GUI pass, with matrix, colour and depth set
 * back to defaults between components. Draw calls copy the state current at that moment into an
 * item, so later changes affect only later items.
 */
#include "engine/ui/GuiDrawList.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
glm::mat3 translation(const Vector2& t) {
  glm::mat3 m(1.0f);
  // glm stores columns, so the third one holds the shift that is added to a point whose last
  // coordinate is 1.
  m[2] = glm::vec3(t, 1.0f);
  return m;
}
}  // namespace

void GuiDrawList::clear() {
  items_.clear();
  matrix_ = glm::mat3(1.0f);
  color_ = Color{1, 1, 1, 1};
  depth_ = 0;
}

// The screens' onGUI runs after every lateUpdate, so it draws this frame's final state.
GuiDrawList::GuiDrawList(Engine& engine) : Service(engine) {
  runIn(FramePhase::Late, 100, "GuiDrawList", [this] { lateFrame(); });
}

void GuiDrawList::lateFrame() {
  clear();
  // Each component starts from the defaults, as a fresh GUI pass would.
  engine().runGuiPass([this] {
    matrix_ = glm::mat3(1.0f);
    color_ = Color{1, 1, 1, 1};
    depth_ = 0;
  });
}

void GuiDrawList::add(GuiItem item) {
  const Rect& r = item.rect;
  const Vector2 pts[4] = {
      {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
  item.matrix = matrix_;
  for (int i = 0; i < 4; ++i) item.corners[i] = Vector2(matrix_ * glm::vec3(pts[i], 1.0f));
  item.order = static_cast<int>(items_.size());
  items_.push_back(std::move(item));
}

void GuiDrawList::drawTexture(const Rect& rect, const std::string& path) {
  drawTexture(rect, path, color_, depth_);
}

void GuiDrawList::drawTexture(const Rect& rect, const std::string& path, const Color& colour,
                              int depth) {
  GuiItem item;
  item.kind = GuiItem::Kind::Texture;
  item.rect = rect;
  item.texture = path;
  item.color = colour;
  item.depth = depth;
  add(std::move(item));
}

void GuiDrawList::label(const Rect& rect, const std::string& text) {
  GuiItem item;
  item.kind = GuiItem::Kind::Label;
  item.rect = rect;
  item.text = text;
  item.color = color_;
  item.depth = depth_;
  add(std::move(item));
}

void GuiDrawList::rotateAroundPivot(float degrees, const Vector2& pivot) {
  const float a = degrees * math::kDeg2Rad;
  glm::mat3 r(1.0f);
  // With y pointing down, this turns clockwise on screen for positive angles.
  r[0] = glm::vec3(std::cos(a), std::sin(a), 0);
  r[1] = glm::vec3(-std::sin(a), std::cos(a), 0);
  // Read from right to left: the matrix so far, pivot to the origin, turn, pivot back. The pivot
  // is thus a point on the screen, not one in already rotated coordinates. Turning 90 degrees
  // around (10, 10) takes (20, 10) to (10, 20).
  matrix_ = translation(pivot) * r * translation(-pivot) * matrix_;
}

void GuiDrawList::scaleAroundPivot(const Vector2& scale, const Vector2& pivot) {
  glm::mat3 s(1.0f);
  s[0][0] = scale.x;
  s[1][1] = scale.y;
  // The pivot stays in place: doubling around (100, 100) moves (110, 100) to (120, 100).
  matrix_ = translation(pivot) * s * translation(-pivot) * matrix_;
}

std::vector<GuiItem> GuiDrawList::drawOrder() const {
  std::vector<GuiItem> out = items_;
  // The sort must be stable to keep submission order within a depth: depths 0, 5, 0 come out as 5,
  // first 0, second 0.
  std::stable_sort(out.begin(), out.end(),
                   [](const GuiItem& a, const GuiItem& b) { return a.depth > b.depth; });
  return out;
}

GuiDrawList& GUI::list() {
  Engine* e = Engine::current();
  assert(e && "the GUI needs a running engine");
  return e->service<GuiDrawList>();
}

}  // namespace engine
