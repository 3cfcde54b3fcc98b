#pragma once
// A panel that fades its image down and hides itself 1.5 s after it is shown.

#include "engine/core/Component.h"

class EnableDisablePanel : public engine::Component {
 public:
  void start() override;
  void onEnable() override;
  void Hide();
};
