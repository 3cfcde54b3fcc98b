#pragma once
// A message pop-up that pauses play while it is up: title, message and one button. Closing it
// destroys it and sets the time scale back to 1.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class UIManager;
class SoundController;

class GenericPopUp : public engine::Component {
 public:
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> msg;
  engine::Ref<engine::Text> btnText;
  engine::Ref<engine::GameObject> backBtn;
  // Found at start.
  engine::Ref<UIManager> uiManager;
  engine::Ref<SoundController> soundController;

  void describe(engine::Fields& f) override;
  void start() override;

  void setPopUp(const std::string& setTitle, const std::string& setMsg,
                const std::string& setBtnText, const std::string& text2);
  void ButtonCLicked();
  void BackButtonCLicked();

 private:
  void close();
};
