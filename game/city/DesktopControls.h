#pragma once
// The desktop's keys and mouse for a touch layout. The window makes the left mouse button a
// finger: it drags the on-screen stick, presses the on-screen buttons and, on the free screen,
// drags the view round. So while this is enabled the left button means nothing else: the fire
// button loses its "mouse 0" binding (otherwise walking with the stick would shoot) and keeps
// its keys, and the view turns from drags and from the look keys, not from bare mouse motion
// (otherwise reaching for a button would spin the camera). Disabling it gives the input
// manager's own bindings back.

#include <string>

#include "engine/core/Component.h"

namespace city {

class DesktopControls : public engine::Component {
 public:
  // ---- Saved fields.
  std::string fireButton = "Fire1";
  std::string fireKey = "left ctrl";
  std::string altFireKey = "f";
  // Axes the camera reads instead of the mouse's, driven by keys.
  std::string lookXAxis = "Look X";
  std::string lookYAxis = "Look Y";
  std::string lookLeftKey = "j", lookRightKey = "l", lookUpKey = "i", lookDownKey = "k";

  void onEnable() override;
  void onDisable() override;
  void describe(engine::Fields& f) override;

 private:
  void bindFire(const std::string& key, const std::string& alt);
  bool applied_ = false;
};

}  // namespace city
