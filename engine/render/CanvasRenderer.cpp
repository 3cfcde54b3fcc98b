/*
 * Flattens the canvases and the immediate-mode GUI into one list of textured triangles in screen
 * pixels, ordered back to front. collect() sorts the root canvases, walks their object trees for
 * images and text, and appends the GUI items last. draw() rebuilds that list on every call and
 * feeds it to the batch unchanged in order, so an item's place in the list decides what it covers.
 * install() registers draw() as a screen layer.
 */
#include "engine/render/CanvasRenderer.h"

#include <algorithm>
#include <map>

#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuiDrawList.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Local element space to screen pixels.
struct Placement {
  glm::mat3 toCanvas;
  float scale;
  Vector3 operator()(Vector2 local) const {
    // The third component of 1 makes the matrix's translation apply. Canvas point (100, 50) at
    // scale 2 becomes pixel (200, 100).
    glm::vec3 c = toCanvas * glm::vec3(local, 1.0f);
    return Vector3{c.x * scale, c.y * scale, 0};
  }
};

void addImage(std::vector<CanvasRenderer::DrawItem>& out, const Image& image,
              const RectTransform& rt) {
  const std::vector<Vector2> poly = image.fillPolygon();
  // Fewer than three corners enclose no area, so there is nothing to draw.
  if (poly.size() < 3) return;
  const Rect r = rt.rect();
  const Placement place{rt.localToCanvas(), rt.scaleFactor()};
  const Color c = image.effectiveColor();
  if (c.a <= 0) return;
  CanvasRenderer::DrawItem item{image.activeSprite(), false, {}};
  // Polygon corners are fractions of the rectangle and serve as texture coordinates too. In a
  // rectangle at (10, 20) sized 100 by 40, p = (0.5, 1) lands on (60, 60) with uv (0.5, 1), so a
  // partial fill crops the sprite instead of squeezing it.
  auto vertex = [&](Vector2 p) { return SpriteVertex{place(r.min() + p * r.size()), p, c}; };
  // The polygon is convex, so a fan from its first corner covers it.
  for (size_t i = 1; i + 1 < poly.size(); ++i) {
    item.triangles.push_back(vertex(poly[0]));
    item.triangles.push_back(vertex(poly[i]));
    item.triangles.push_back(vertex(poly[i + 1]));
  }
  out.push_back(std::move(item));
}

const Font* fontFor(const Text& text) {
  // Shared by all texts and kept until the program ends, which keeps the raw pointers returned
  // below valid.
  static std::map<std::string, std::shared_ptr<Font>> loaded;
  if (text.font.empty()) return Font::defaultFont().get();
  auto& f = loaded[text.font];
  if (!f) f = Font::load(AssetLibrary::instance().root() + "/" + text.font, 32.0f);
  // A font that does not load gives way to the default one, which addText() still checks for null.
  return f ? f.get() : Font::defaultFont().get();
}

void addText(std::vector<CanvasRenderer::DrawItem>& out, const Text& text,
             const RectTransform& rt) {
  const Font* font = fontFor(text);
  const Color c = text.effectiveColor();
  if (!font || text.text.empty() || c.a <= 0) return;
  const Rect r = rt.rect();
  CanvasRenderer::DrawItem item{"", true, {}};
  // The layout runs in the element's local units, despite the type's name. Placing the finished
  // vertices afterwards makes the text follow the element's rotation and scale.
  CanvasPainter::text(item.triangles, *font, text.text, ScreenRect{r.x, r.y, r.width, r.height},
                      static_cast<float>(text.fontSize), c, text.alignment, text.lineSpacing);
  const Placement place{rt.localToCanvas(), rt.scaleFactor()};
  for (SpriteVertex& v : item.triangles) v.position = place(Vector2(v.position));
  out.push_back(std::move(item));
}

void walk(std::vector<CanvasRenderer::DrawItem>& out, const GameObject& g) {
  // An inactive object hides its whole subtree, as the walk stops here.
  if (!g.activeInHierarchy()) return;
  if (const RectTransform* rt = g.getComponent<RectTransform>()) {
    // Images come before text on the same object, so a label lies over its own background.
    for (const Image* image : g.getComponents<Image>())
      if (image->isActiveAndEnabled()) addImage(out, *image, *rt);
    for (const Text* text : g.getComponents<Text>())
      if (text->isActiveAndEnabled()) addText(out, *text, *rt);
  }
  // Children follow their parent and later siblings follow earlier ones, so they draw on top. An
  // object without a RectTransform adds nothing itself, but its children are still visited.
  for (size_t i = 0; i < g.childCount(); ++i) walk(out, g.child(i));
}

// Immediate-mode items: GUI pixels (top left, y down) flipped to the bottom-left screen.
void addGuiItems(std::vector<CanvasRenderer::DrawItem>& out, const GuiDrawList& list,
                 float screenHeight) {
  // On a screen 600 high, GUI y = 10 becomes 590.
  auto flip = [&](Vector2 p) { return Vector3{p.x, screenHeight - p.y, 0}; };
  for (const GuiItem& item : list.drawOrder()) {
    if (item.kind == GuiItem::Kind::Texture) {
      // Corners: top left, top right, bottom right, bottom left.
      const auto& k = item.corners;
      // The top corners take v = 1 and the bottom ones v = 0, matching the y-up texture
      // coordinates that canvas images use.
      SpriteVertex tl{flip(k[0]), {0, 1}, item.color}, tr{flip(k[1]), {1, 1}, item.color};
      SpriteVertex br{flip(k[2]), {1, 0}, item.color}, bl{flip(k[3]), {0, 0}, item.color};
      out.push_back({item.texture, false, {bl, br, tr, bl, tr, tl}});
      continue;
    }
    const Font* font = Font::defaultFont().get();
    if (!font || item.text.empty()) continue;
    CanvasRenderer::DrawItem d{"", true, {}};
    // Lay out in the item's own GUI rectangle, then apply its matrix and flip.
    CanvasPainter::text(
        d.triangles, *font, item.text,
        ScreenRect{item.rect.x, -item.rect.yMax(), item.rect.width, item.rect.height},
        CanvasRenderer::kGuiFontSize, item.color, TextAnchor::UpperLeft);
    for (SpriteVertex& v : d.triangles) {
      // The second negation returns to GUI coordinates, because the item's matrix works with y
      // down. With an identity matrix, -10 becomes 10 again and flips to 590 on a screen 600 high.
      glm::vec3 gui = item.matrix * glm::vec3(v.position.x, -v.position.y, 1.0f);
      v.position = flip({gui.x, gui.y});
    }
    out.push_back(std::move(d));
  }
}

}  // namespace

std::vector<CanvasRenderer::DrawItem> CanvasRenderer::collect(Engine& engine) {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine.findObjectsOfType<Canvas>()) {
    const RectTransform* rt = c->getComponent<RectTransform>();
    // Nested canvases are left out here, since the walk from their root reaches them; listing them
    // too would draw their content twice.
    if (c->isActiveAndEnabled() && rt && rt->isRoot()) roots.push_back(c);
  }
  // Lower orders come first and so lie underneath. The stable sort keeps canvases of equal order
  // in the sequence the engine listed them, which stops them from swapping places.
  std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  std::vector<DrawItem> out;
  for (const Canvas* c : roots) walk(out, c->gameObject());
  // The immediate-mode GUI draws over every canvas.
  if (const GuiDrawList* gui = engine.findService<GuiDrawList>())
    addGuiItems(out, *gui, Canvas::screenSize().y);
  return out;
}

void CanvasRenderer::draw(Engine& engine, Renderer& renderer, SpriteBatch& batch) {
  for (const DrawItem& item : collect(engine)) {
    // Text items carry no texture name and use the renderer's font texture. The last argument
    // tells the batch which kind it is getting.
    batch.setTexture(item.text ? renderer.fontTexture() : renderer.texture(item.texture),
                     SpriteBlend::Alpha, item.text);
    // Vertices go in groups of three, and an incomplete group at the end would be skipped.
    for (size_t i = 0; i + 2 < item.triangles.size(); i += 3)
      batch.triangle(item.triangles[i], item.triangles[i + 1], item.triangles[i + 2]);
  }
}

void CanvasRenderer::install(Engine& engine, Renderer& renderer) {
  engine.addService<GuiDrawList>();  // exists from now on, so onGUI runs every frame
  // The layer keeps references to both objects, so they must outlive its last call. The two size
  // arguments go unused, as positions are already in pixels.
  renderer.addScreenLayer(
      [&engine, &renderer](SpriteBatch& batch, int, int) { draw(engine, renderer, batch); });
}

}  // namespace engine
