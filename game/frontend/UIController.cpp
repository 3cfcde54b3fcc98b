/*
 * Passes alert texts to the AlertBox on a linked object and puts loading overlays on the main
 * canvas. Both jobs depend on references set in the scene and do nothing useful without them.
 */
#include "game/frontend/UIController.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/frontend/AlertBox.h"

SKYWAY_REGISTER(UIController).method("OpenScene", &UIController::OpenScene);

void UIController::describe(engine::Fields& f) {
  Component::describe(f);
  f("AlertBoxObject", AlertBoxObject)("MainCanvas", MainCanvas)("_LoadingTemplate",
                                                                _LoadingTemplate);
}

void UIController::setAlert(const std::string& title, const std::string& desc,
                            const std::string& btnMsg, const std::string& act) {
  if (!AlertBoxObject) return;
  if (auto* alert = AlertBoxObject->getComponent<AlertBox>())
    alert->Setup(title, desc, btnMsg, act);
}

// The scene name is ignored here, so each call gives the same overlay whatever name is passed.
void UIController::OpenScene(std::string) {
  if (!_LoadingTemplate || !MainCanvas) {
    engine::Log::warning("UIController: no loading template or canvas to place it on");
    return;
  }
  engine::GameObject* copy =
      gameObject().engine().instantiate(*_LoadingTemplate, &MainCanvas->transform());
  // Placed by its local values under the canvas, like an overlay dropped into it.
  copy->transform().setParent(&MainCanvas->transform(), false);
  // The copy is switched on explicitly, so the template itself can stay inactive in the scene.
  copy->setActive(true);
}
