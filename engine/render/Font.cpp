/*
 * Bakes a TrueType file into one alpha atlas and turns text into textured quads by arithmetic on
 * the baked glyph boxes. load() measures the face, bakes the glyphs and copies their boxes;
 * layout() and the measuring functions then only read that data. A wanted size is reached by
 * scaling with size / pixelHeight_, not by baking again. layout() and measureWidth() decode and
 * substitute characters alike, so measured widths stay in step with the quads.
 */
#include "engine/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Asset.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Next code point of UTF-8 text; malformed bytes read as '?'.
unsigned nextCodePoint(std::string_view s, size_t& i) {
  // The caller must ensure i < s.size(). Bytes 0xC3 0xA9 give extra = 1, cp = 3, then 3 * 64 + 41
  // = 233.
  auto c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return '?';
  unsigned cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so a newline after a cut-off sequence still starts a new
    // line.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

}  // namespace

std::shared_ptr<Font> Font::load(const std::string& path, float pixelHeight, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  // The empty test must come first, because the offset lookup reads the data.
  if (data.empty() ||
      !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
    if (error) *error = "cannot read a font from " + path;
    return nullptr;
  }
  auto font = std::shared_ptr<Font>(new Font());
  font->pixelHeight_ = pixelHeight;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
  float scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
  font->ascent_ = static_cast<float>(ascent) * scale;
  // Descent is normally negative in font units, so subtracting it adds the depth below the
  // baseline.
  font->lineHeight_ = static_cast<float>(ascent - descent + gap) * scale;
  font->atlas_.assign(kAtlasSize * kAtlasSize, 0);
  std::vector<stbtt_bakedchar> baked(kCharCount);
  int rows = stbtt_BakeFontBitmap(data.data(), 0, pixelHeight, font->atlas_.data(), kAtlasSize,
                                  kAtlasSize, kFirstChar, kCharCount, baked.data());
  if (rows == 0) {
    if (error) *error = "font " + path + " has no glyphs";
    return nullptr;
  }
  // Glyphs that did not fit keep their zeroed entries: they draw nothing and advance by nothing.
  if (rows < 0) Log::warning("Font: atlas too small for every glyph of " + path);
  for (const auto& b : baked)
    font->glyphs_.push_back({b.x0, b.y0, b.x1, b.y1, b.xoff, b.yoff, b.xadvance});
  return font;
}

std::shared_ptr<Font> Font::defaultFont() {
  // Loaded once, on the first call; a failure is kept too, so later calls return the same null.
  static std::shared_ptr<Font> font = [] {
    std::string error;
    auto f = load(AssetLibrary::instance().root() + "/fonts/DejaVuSans.ttf", 32.0f, &error);
    if (!f) Log::error("Font: " + error);
    return f;
  }();
  return font;
}

std::vector<GlyphQuad> Font::layout(std::string_view text, float x, float y, float size) const {
  std::vector<GlyphQuad> out;
  const float k = size / pixelHeight_;
  const float inv = 1.0f / kAtlasSize;
  float penX = x, baseline = y + ascent_ * k;
  for (size_t i = 0; i < text.size();) {
    unsigned cp = nextCodePoint(text, i);
    if (cp == '\n') {
      penX = x;
      baseline += lineHeight_ * k;
      continue;
    }
    // Anything outside 32..255, tabs included, becomes '?', which keeps the glyph index in range.
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    const Baked& g = glyphs_[cp - kFirstChar];
    GlyphQuad q{penX + g.xoff * k,
                baseline + g.yoff * k,
                penX + (g.xoff + static_cast<float>(g.x1 - g.x0)) * k,
                baseline + (g.yoff + static_cast<float>(g.y1 - g.y0)) * k,
                g.x0 * inv,
                g.y0 * inv,
                g.x1 * inv,
                g.y1 * inv};
    if (g.x1 > g.x0) out.push_back(q);  // spaces advance but draw nothing
    penX += g.xadvance * k;
  }
  return out;
}

float Font::measureWidth(std::string_view text, float size) const {
  const float k = size / pixelHeight_;
  float widest = 0, line = 0;
  for (size_t i = 0; i < text.size();) {
    unsigned cp = nextCodePoint(text, i);
    if (cp == '\n') {
      widest = std::max(widest, line);
      line = 0;
      continue;
    }
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    line += glyphs_[cp - kFirstChar].xadvance * k;
  }
  // The last line has no newline to close it, so it is compared here.
  return std::max(widest, line);
}

float Font::measureHeight(std::string_view text, float size) const {
  // Empty text counts as one line, and a trailing newline adds another.
  int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return static_cast<float>(lines) * lineHeight_ * size / pixelHeight_;
}

}  // namespace engine
