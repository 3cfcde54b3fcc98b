#pragma once
// A TrueType font baked into one alpha atlas at a fixed pixel height, with text layout.
// Layout is plain maths over the baked glyphs, so it runs without a display.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
  float x0, y0, x1, y1;  // pixels, y grows downwards
  float s0, t0, s1, t1;  // atlas coordinates
};

class Font {
 public:
  static constexpr int kAtlasSize = 512;
  static constexpr int kFirstChar = 32;
  static constexpr int kCharCount = 224;  // printable ASCII and Latin-1

  // Null with `error` set when the file cannot be read or holds no usable font.
  static std::shared_ptr<Font> load(const std::string& path, float pixelHeight,
                                    std::string* error = nullptr);
  // The committed default face, from the content folder.
  static std::shared_ptr<Font> defaultFont();

  float pixelHeight() const { return pixelHeight_; }
  float ascent() const { return ascent_; }  // baseline below the top of a line, pixels
  float lineHeight() const { return lineHeight_; }
  const std::vector<unsigned char>& atlas() const { return atlas_; }  // kAtlasSize² alpha

  // Quads for UTF-8 `text` with the top of the first line at (x, y); '\n' starts a new line.
  // `size` is the wanted pixel height; glyphs scale from the baked height.
  std::vector<GlyphQuad> layout(std::string_view text, float x, float y, float size) const;
  // Width of the widest line and height of all lines at `size`.
  float measureWidth(std::string_view text, float size) const;
  float measureHeight(std::string_view text, float size) const;

 private:
  struct Baked {
    unsigned short x0, y0, x1, y1;
    float xoff, yoff, xadvance;
  };
  float pixelHeight_ = 0, ascent_ = 0, lineHeight_ = 0;
  std::vector<unsigned char> atlas_;
  std::vector<Baked> glyphs_;
};

}  // namespace engine
