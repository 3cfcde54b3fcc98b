#pragma once
// Shows and hides objects named by the calling button, so a scene can open and close its own
// panels from button wiring ({"methodName": "Show", "argument": "Object", "objectArgument": ...}).

#include "engine/core/Component.h"

class PanelSwitch : public engine::Component {
 public:
  void Show(engine::GameObject* panel);
  void Hide(engine::GameObject* panel);
  void Toggle(engine::GameObject* panel);
};
