#pragma once
// Creates the menu's alerts and its loading overlay.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class UIController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> AlertBoxObject;  // carries an AlertBox
  engine::Ref<engine::GameObject> MainCanvas;
  engine::Ref<engine::GameObject> _LoadingTemplate;  // the loading overlay, copied per use

  void describe(engine::Fields& f) override;

  void setAlert(const std::string& title, const std::string& desc, const std::string& btnMsg,
                const std::string& act);
  // Places a copy of the loading overlay on the main canvas; the overlay loads the scene itself.
  void OpenScene(std::string SceneName);
};
