#pragma once
// The splash loader: opens the next scene two seconds after the splash appears.

#include <string>

#include "engine/core/Component.h"

class initializingMainScene : public engine::Component {
 public:
  std::string SceneName;

  void describe(engine::Fields& f) override;
  void start() override;
  void LoadNewScene();
};
