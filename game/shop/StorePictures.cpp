/*
 * Rasterises simple shapes into square RGBA buffers and hands them to the renderer as named
 * textures. Each frame update looks for an attached renderer it has not served yet, then calls
 * draw for each named picture. draw makes a Canvas, lets one painter function fill it and moves
 * the bytes out. Painters work in 0..1 coordinates, so one drawing serves any size, and they draw
 * from back to front because later shapes overwrite earlier ones.
 */
#include "game/shop/StorePictures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

SKYWAY_REGISTER(StorePictures);

namespace {

using engine::Color;
using engine::Vector2;

const Color kMetal{0.36f, 0.38f, 0.42f, 1};
const Color kDark{0.13f, 0.13f, 0.15f, 1};
const Color kWood{0.55f, 0.33f, 0.16f, 1};
const Color kSteel{0.8f, 0.83f, 0.87f, 1};
const Color kSkinTone{0.87f, 0.69f, 0.55f, 1};

// Scales brightness and leaves alpha alone. A factor above 1 lightens: 0.42 at 1.3 gives 0.546.
// Clamping stops bright channels from leaving 0..1.
Color shade(const Color& c, float k) {
  return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f),
          std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

// A square picture drawn in 0..1 coordinates, y down, one sample per pixel centre.
class Canvas {
 public:
  // A size below 1 becomes 1, so the buffer is never empty and the pixel clamps have a valid
  // range. Zero bytes make the untouched background transparent.
  explicit Canvas(int size) : size_(std::max(size, 1)), rgba_(static_cast<size_t>(size_) * size_ * 4, 0) {}

  void polygon(const std::vector<Vector2>& points, const Color& c) {
    if (points.size() < 3) return;
    // The box starts inside out, minimum 1 and maximum 0, so that the points shrink or grow it to
    // their own extent.
    float x0 = 1, y0 = 1, x1 = 0, y1 = 0;
    for (const Vector2& p : points) {
      x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    forPixels(x0, y0, x1, y1, [&](Vector2 q) {
      bool inside = false;  // even-odd rule
      // j trails i by one and starts at the last point, which closes the outline without repeating
      // the first point.
      for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
        const Vector2 a = points[i], b = points[j];
        // An edge counts only when its ends lie on different sides of the pixel's height. That
        // skips horizontal edges, so the division never meets a zero height, and a vertex shared
        // by two edges is not counted twice in passing.
        if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x)
          inside = !inside;
      }
      return inside;
    }, c);
  }
  void rect(float x0, float y0, float x1, float y1, const Color& c) {
    polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c);
  }
  void circle(float cx, float cy, float r, const Color& c) {
    forPixels(cx - r, cy - r, cx + r, cy + r,
              [&](Vector2 q) { return (q.x - cx) * (q.x - cx) + (q.y - cy) * (q.y - cy) <= r * r; },
              c);
  }
  // The width is measured inwards from r: radius 0.075 with width 0.025 fills distances 0.05 to
  // 0.075.
  void ring(float cx, float cy, float r, float width, const Color& c) {
    forPixels(cx - r, cy - r, cx + r, cy + r,
              [&](Vector2 q) {
                const float d = std::hypot(q.x - cx, q.y - cy);
                return d <= r && d >= r - width;
              },
              c);
  }
  // Every pixel, by a function of its position.
  template <class F>
  void fill(F&& colorAt) {
    // The empty Color only fills the parameter; colorAt replaces it at every pixel.
    forPixels(0, 0, 1, 1, [](Vector2) { return true; }, Color{}, colorAt);
  }
  // Moves the pixels out, so the canvas must not be drawn on afterwards.
  std::vector<uint8_t> take() { return std::move(rgba_); }

 private:
  template <class Inside, class ColorAt = std::nullptr_t>
  void forPixels(float x0, float y0, float x1, float y1, Inside&& inside, const Color& c,
                 ColorAt colorAt = nullptr) {
    const int n = size_;
    // The box is rounded outwards so no edge pixel is missed, and the inside test drops the
    // surplus. At size 128, 0.18 to 0.8 scans columns 23 to 103. Clamping to n - 1 keeps shapes
    // that reach or pass the border within the buffer.
    const int px0 = std::clamp(static_cast<int>(std::floor(x0 * n)), 0, n - 1);
    const int px1 = std::clamp(static_cast<int>(std::ceil(x1 * n)), 0, n - 1);
    const int py0 = std::clamp(static_cast<int>(std::floor(y0 * n)), 0, n - 1);
    const int py1 = std::clamp(static_cast<int>(std::ceil(y1 * n)), 0, n - 1);
    for (int y = py0; y <= py1; ++y)
      for (int x = px0; x <= px1; ++x) {
        const Vector2 q{(x + 0.5f) / n, (y + 0.5f) / n};
        if (!inside(q)) continue;
        Color k = c;
        // Decided at compile time, because the default colorAt is a null pointer and could not be
        // called.
        if constexpr (!std::is_same_v<ColorAt, std::nullptr_t>) k = colorAt(q);
        uint8_t* p = &rgba_[(static_cast<size_t>(y) * n + x) * 4];
        // Pixels are replaced, alpha included, with no blending. Channels are rounded, so 0.5
        // becomes 128.
        p[0] = static_cast<uint8_t>(std::lround(std::clamp(k.r, 0.0f, 1.0f) * 255));
        p[1] = static_cast<uint8_t>(std::lround(std::clamp(k.g, 0.0f, 1.0f) * 255));
        p[2] = static_cast<uint8_t>(std::lround(std::clamp(k.b, 0.0f, 1.0f) * 255));
        p[3] = static_cast<uint8_t>(std::lround(std::clamp(k.a, 0.0f, 1.0f) * 255));
      }
  }

  int size_;
  std::vector<uint8_t> rgba_;
};

void pistol(Canvas& k, const Color& accent) {
  k.rect(0.18f, 0.32f, 0.8f, 0.47f, kMetal);              // slide
  k.rect(0.18f, 0.32f, 0.8f, 0.35f, shade(kMetal, 1.3f));  // its highlight
  k.rect(0.78f, 0.36f, 0.86f, 0.42f, kDark);               // muzzle
  k.polygon({{0.22f, 0.47f}, {0.42f, 0.47f}, {0.36f, 0.8f}, {0.16f, 0.8f}}, accent);  // grip
  k.ring(0.46f, 0.52f, 0.075f, 0.025f, kDark);             // trigger guard
}

void rifle(Canvas& k, const Color& accent) {
  k.rect(0.22f, 0.4f, 0.8f, 0.52f, kMetal);                 // receiver
  k.rect(0.8f, 0.44f, 0.97f, 0.48f, kDark);                 // barrel
  k.polygon({{0.03f, 0.42f}, {0.22f, 0.42f}, {0.22f, 0.54f}, {0.05f, 0.62f}}, accent);  // stock
  k.polygon({{0.48f, 0.52f}, {0.58f, 0.52f}, {0.62f, 0.74f}, {0.52f, 0.76f}}, kDark);   // magazine
  k.polygon({{0.32f, 0.52f}, {0.4f, 0.52f}, {0.37f, 0.68f}, {0.29f, 0.68f}}, accent);   // grip
  k.rect(0.4f, 0.35f, 0.6f, 0.4f, kDark);                   // carry handle
}

void shotgun(Canvas& k, const Color& accent) {
  k.rect(0.3f, 0.4f, 0.97f, 0.45f, kMetal);  // barrel
  k.rect(0.4f, 0.46f, 0.85f, 0.5f, kDark);   // magazine tube
  k.rect(0.55f, 0.5f, 0.75f, 0.55f, accent); // pump
  k.polygon({{0.03f, 0.46f}, {0.32f, 0.4f}, {0.34f, 0.5f}, {0.08f, 0.62f}}, kWood);  // stock
}

void sniper(Canvas& k, const Color& accent) {
  k.rect(0.25f, 0.47f, 0.98f, 0.51f, kDark);   // long barrel
  k.rect(0.22f, 0.45f, 0.6f, 0.55f, kMetal);   // body
  k.rect(0.3f, 0.33f, 0.58f, 0.4f, kDark);     // scope
  k.circle(0.3f, 0.365f, 0.045f, kDark);
  k.circle(0.58f, 0.365f, 0.05f, kDark);
  // Drawn over the larger dark disc of radius 0.05, which leaves a dark rim 0.025 wide around the
  // lens.
  k.circle(0.58f, 0.365f, 0.025f, accent);     // lens
  k.rect(0.4f, 0.4f, 0.46f, 0.45f, kDark);     // mount
  k.polygon({{0.02f, 0.46f}, {0.22f, 0.46f}, {0.22f, 0.56f}, {0.04f, 0.66f}}, accent);  // stock
}

void knife(Canvas& k, const Color& accent) {
  k.polygon({{0.4f, 0.44f}, {0.95f, 0.44f}, {0.82f, 0.58f}, {0.4f, 0.58f}}, kSteel);  // blade
  k.rect(0.4f, 0.44f, 0.95f, 0.47f, shade(kSteel, 1.1f));
  k.rect(0.36f, 0.38f, 0.41f, 0.64f, kDark);   // guard
  k.rect(0.08f, 0.45f, 0.36f, 0.57f, accent);  // handle
}

void bat(Canvas& k, const Color& accent) {
  // A tapered club lying from bottom left to top right.
  k.polygon({{0.1f, 0.82f}, {0.16f, 0.88f}, {0.92f, 0.2f}, {0.78f, 0.08f}}, kWood);
  k.polygon({{0.08f, 0.8f}, {0.18f, 0.9f}, {0.24f, 0.84f}, {0.14f, 0.74f}}, accent);  // tape
}

void axe(Canvas& k, const Color& accent) {
  k.polygon({{0.18f, 0.9f}, {0.24f, 0.94f}, {0.7f, 0.18f}, {0.64f, 0.14f}}, kWood);  // haft
  k.polygon({{0.56f, 0.12f}, {0.86f, 0.1f}, {0.92f, 0.42f}, {0.66f, 0.32f}}, kSteel);  // head
  k.polygon({{0.58f, 0.2f}, {0.7f, 0.22f}, {0.66f, 0.32f}, {0.55f, 0.28f}}, accent);
}

void portrait(Canvas& k, const Color& shirt) {
  // Radius 0.49 stays just inside the picture, so the corners remain transparent and the portrait
  // looks round.
  k.circle(0.5f, 0.5f, 0.49f, shade(shirt, 0.45f));           // backdrop
  k.polygon({{0.16f, 0.98f}, {0.26f, 0.7f}, {0.74f, 0.7f}, {0.84f, 0.98f}}, shirt);  // shoulders
  k.rect(0.44f, 0.58f, 0.56f, 0.72f, kSkinTone);              // neck
  k.circle(0.5f, 0.44f, 0.19f, kSkinTone);                    // head
  // The head's circle spans 0.25 to 0.63 in height, so this strip covers its top and has to come
  // after it.
  k.rect(0.31f, 0.25f, 0.69f, 0.34f, shade(kWood, 0.6f));     // hair
  k.circle(0.43f, 0.44f, 0.022f, kDark);                      // eyes
  k.circle(0.57f, 0.44f, 0.022f, kDark);
}

void skin(Canvas& k, const Color& shirt) {
  // Cloth: the shirt colour with faint diagonal weave, opaque everywhere.
  k.fill([&](Vector2 q) {
    // The brightness factor stays between 0.94 and 1.06. Points with equal x + y share a shade,
    // which makes the stripes diagonal, about 13 pixels apart along a row at size 128.
    const float weave = std::sin((q.x + q.y) * 60.0f) * 0.06f;
    return shade(shirt, 1.0f + weave);
  });
}

void splash(Canvas& k, const Color& sky) {
  k.fill([&](Vector2 q) {
    // Blends downwards from 35% of the sky colour to all of it; halfway down it is 67.5%.
    const Color top = shade(sky, 0.35f), bottom = sky;
    return Color{top.r + (bottom.r - top.r) * q.y, top.g + (bottom.g - top.g) * q.y,
                 top.b + (bottom.b - top.b) * q.y, 1};
  });
  // Painted before the towers so that they can hide part of it: the tower starting at x 0.7 covers
  // it from y 0.52 down.
  k.circle(0.72f, 0.55f, 0.12f, Color{1.0f, 0.85f, 0.5f, 1});  // sun low over the city
  // A skyline of towers, heights from a fixed pattern.
  const float heights[] = {0.3f, 0.45f, 0.22f, 0.55f, 0.38f, 0.62f, 0.28f, 0.48f, 0.35f, 0.25f};
  // The count must match the heights array. Ten steps of 0.1 span the width, and each tower is
  // 0.095 wide to leave a thin gap.
  for (int i = 0; i < 10; ++i) {
    const float x0 = i * 0.1f, h = heights[i];
    k.rect(x0, 1.0f - h, x0 + 0.095f, 1.0f, shade(kDark, 1.0f + 0.15f * (i % 3)));
    // Rows start 0.04 below the roof and stop before 0.96. The first tower, 0.3 high, gets rows at
    // about 0.74, 0.81, 0.88 and 0.95.
    for (float wy = 1.0f - h + 0.04f; wy < 0.96f; wy += 0.07f)  // lit windows
      k.rect(x0 + 0.025f, wy, x0 + 0.045f, wy + 0.025f, Color{1.0f, 0.8f, 0.4f, 0.9f});
  }
}

}  // namespace

void StorePictures::describe(engine::Fields& f) {
  Component::describe(f);
  f("pictures", pictures);
}

// Needs no renderer. The result holds size × size × 4 bytes, 65536 for size 128, and the only
// limit applied to size is the canvas minimum of 1.
std::vector<uint8_t> StorePictures::draw(StorePictureKind kind, const Color& color, int size) {
  Canvas k(size);
  switch (kind) {
    case StorePictureKind::Pistol:
      pistol(k, color);
      break;
    case StorePictureKind::Rifle:
      rifle(k, color);
      break;
    case StorePictureKind::Shotgun:
      shotgun(k, color);
      break;
    case StorePictureKind::Sniper:
      sniper(k, color);
      break;
    case StorePictureKind::Knife:
      knife(k, color);
      break;
    case StorePictureKind::Bat:
      bat(k, color);
      break;
    case StorePictureKind::Axe:
      axe(k, color);
      break;
    case StorePictureKind::Portrait:
      portrait(k, color);
      break;
    case StorePictureKind::Skin:
      skin(k, color);
      break;
    case StorePictureKind::Splash:
      splash(k, color);
      break;
  }
  return k.take();
}

// The scene may load before the window's renderer is attached, so the pictures go to it on
// the first frame it is there, and again to any later renderer.
void StorePictures::update() {
  engine::Renderer* renderer = gameObject().engine().findService<engine::Renderer>();
  // Comparing with the last renderer served makes this a one-time upload instead of a redraw on
  // every frame.
  if (!renderer || !renderer->attached() || publishedTo_ == renderer) return;
  for (const StorePicture& p : pictures) {
    if (p.name.empty()) continue;
    // The same clamped size goes to draw and putTexture, so the byte count matches the stated
    // dimensions. At 1024 a picture takes 4 MiB.
    const int size = std::clamp(p.size, 1, 1024);
    renderer->putTexture(p.name, size, size, draw(p.kind, p.color, size));
  }
  // From here on, edits to pictures do not reach this renderer.
  publishedTo_ = renderer;
}
