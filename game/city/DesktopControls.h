#pragma once
// The desktop's keys and mouse for a touch layout. The window makes the left mouse button a
// finger: it drags the on-screen stick, presses the on-screen buttons and, on the free screen,
// drags the view round. So while this is enabled the left button means nothing else: the fire
// button loses its "mouse 0" binding (otherwise walking with the stick would shoot) and keeps
// its keys, and the look axes ("Mouse X" / "Mouse Y") move from the look keys instead of bare
// mouse motion (otherwise reaching for a button would spin the camera). What on-screen controls
// and bots publish under those names still counts. Disabling it gives the input manager's own
// bindings back.

#include <string>

#include "engine/core/Component.h"

namespace city {

class DesktopControls : public engine::Component {
 public:
  // ---- Saved fields.
  std::string fireButton = "Fire1";
  std::string fireKey = "left ctrl";
  std::string altFireKey = "f";
  // The look axes, taken off the mouse and given to keys.
  std::string lookXAxis = "Mouse X";
  std::string lookYAxis = "Mouse Y";
  std::string lookLeftKey = "j", lookRightKey = "l", lookUpKey = "i", lookDownKey = "k";

  void onEnable() override;
  void onDisable() override;
  void describe(engine::Fields& f) override;

 private:
  void bindFire(const std::string& key, const std::string& alt);
  void bindLook(bool toKeys);
  bool applied_ = false;
};

}  // namespace city
