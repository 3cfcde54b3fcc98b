#pragma once
// Alpha, interaction and pointer blocking for an element and everything under it. Groups
// multiply down the hierarchy (alpha) or combine with "and" (interactable, blocksRaycasts) until
// a group that ignores its parents.

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void describe(Fields& f) override;

  // The combined effect of the enabled groups on `object` and its parents.
  struct Effect {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect effectOn(const GameObject& object);
};

}  // namespace engine
