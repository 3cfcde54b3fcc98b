#pragma once
// A texture drawn rotated in the immediate-mode GUI, placed by the object's local position read
// as a fraction of the screen.

#include <string>

#include <glm/mat3x3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Rect.h"

class RotatableScreenTexture : public engine::Component {
 public:
  float angle = 0;  // degrees
  std::string texture;
  engine::Color color{0.5f, 0.5f, 0.5f, 0.5f};  // 0.5 draws the texture unchanged
  engine::Rect pixelInset{0, 0, 128, 128};
  int leftBorder = 0, rightBorder = 0, topBorder = 0, bottomBorder = 0;  // not read
  bool autoRefresh = true;

  engine::Rect rect;
  engine::Vector2 pivot{0};
  engine::Color internalcolor{0, 0, 0, 1};

  void describe(engine::Fields& f) override;
  void start() override;
  void onGUI() override;

  void refresh();

 private:
  glm::mat3 matrixBackup{1.0f};
  engine::Color colorBackup;
  int depthBackup = 0;
};
