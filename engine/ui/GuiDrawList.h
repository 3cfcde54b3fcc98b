#pragma once
// The immediate-mode GUI: components draw from onGUI() into this list every frame, and the
// renderer reads it after. Coordinates are GUI pixels: origin at the top left of the screen, y
// down. The current matrix (translation, rotation, scale) applies to each rectangle, whose
// transformed corners are stored with it. Lower depth draws on top; items of equal depth keep
// their order. The list fills only once the service exists: the renderer (or a test) creates it
// with engine.service<GuiDrawList>() at start.

#include <array>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>

#include "engine/core/Math.h"
#include "engine/core/Service.h"
#include "engine/ui/Rect.h"

namespace engine {

struct GuiItem {
  enum class Kind { Texture, Label };
  Kind kind = Kind::Texture;
  Rect rect;  // as given, before the matrix
  std::array<Vector2, 4>
      corners;  // after the matrix: top left, top right, bottom right, bottom left
  glm::mat3 matrix{1.0f};
  std::string texture;  // asset path (Texture)
  std::string text;     // (Label)
  Color color;
  int depth = 0;
  int order = 0;  // submission order within the frame
};

class GuiDrawList : public Service {
 public:
  explicit GuiDrawList(Engine& engine);

  // After the late callbacks, before drawing: clears the list and runs every active
  // component's onGUI.
  void lateFrame();
  void clear();

  void drawTexture(const Rect& rect, const std::string& texturePath);
  void drawTexture(const Rect& rect, const std::string& texturePath, const Color& colour,
                   int depth);
  void label(const Rect& rect, const std::string& text);

  const glm::mat3& matrix() const { return matrix_; }
  void setMatrix(const glm::mat3& m) { matrix_ = m; }
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  int depth() const { return depth_; }
  void setDepth(int d) { depth_ = d; }
  // Rotates the GUI by `degrees` (clockwise on screen) around a GUI-pixel point.
  void rotateAroundPivot(float degrees, const Vector2& pivot);
  void scaleAroundPivot(const Vector2& scale, const Vector2& pivot);

  const std::vector<GuiItem>& items() const { return items_; }
  // The items in drawing order: highest depth first, then submission order.
  std::vector<GuiItem> drawOrder() const;

 private:
  void add(GuiItem item);

  std::vector<GuiItem> items_;
  glm::mat3 matrix_{1.0f};
  Color color_{1, 1, 1, 1};
  int depth_ = 0;
};

// Static access for onGUI code.
class GUI {
 public:
  static GuiDrawList& list();
  static void drawTexture(const Rect& r, const std::string& path) { list().drawTexture(r, path); }
  static void label(const Rect& r, const std::string& text) { list().label(r, text); }
  static glm::mat3 matrix() { return list().matrix(); }
  static void setMatrix(const glm::mat3& m) { list().setMatrix(m); }
  static Color color() { return list().color(); }
  static void setColor(const Color& c) { list().setColor(c); }
  static int depth() { return list().depth(); }
  static void setDepth(int d) { list().setDepth(d); }
  static void rotateAroundPivot(float degrees, const Vector2& pivot) {
    list().rotateAroundPivot(degrees, pivot);
  }
};

}  // namespace engine
