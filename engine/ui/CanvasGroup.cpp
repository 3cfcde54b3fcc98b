/*
 * Folds the active groups from an object up through its parents into one effect, worked out anew
 * on each call.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine {

SKYWAY_REGISTER(CanvasGroup);

void CanvasGroup::describe(Fields& f) {
  f("alpha", alpha)("interactable", interactable)("blocksRaycasts", blocksRaycasts)(
      "ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::effectOn(const GameObject& object) {
  Effect e;
  for (const GameObject* g = &object; g; g = g->parentObject()) {
    bool stop = false;
    for (const auto& owned : g->components()) {  // no list built: this runs per pointer event
      auto* c = dynamic_cast<CanvasGroup*>(owned.get());
      if (!c || !c->isActiveAndEnabled()) continue;
      // Alphas multiply, so 0.5 inside 0.5 shows at 0.25.
      e.alpha *= c->alpha;
      e.interactable = e.interactable && c->interactable;
      e.blocksRaycasts = e.blocksRaycasts && c->blocksRaycasts;
      // Only noted here, so other groups on this same object still count before the walk ends.
      stop = stop || c->ignoreParentGroups;
    }
    if (stop) break;
  }
  return e;
}

}  // namespace engine
