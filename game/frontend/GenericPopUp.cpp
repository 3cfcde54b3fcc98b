/*
 * Fills a pop-up's texts through setPopUp and closes it from either button handler. Both handlers
 * end in close, which destroys the object and sets the time scale; nothing in this class lowers
 * that scale.
 */
#include "game/frontend/GenericPopUp.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/frontend/UIManager.h"
#include "game/state/SoundController.h"

SKYWAY_REGISTER(GenericPopUp)
    .method("ButtonCLicked", &GenericPopUp::ButtonCLicked)
    .method("BackButtonCLicked", &GenericPopUp::BackButtonCLicked);

void GenericPopUp::describe(engine::Fields& f) {
  Component::describe(f);
  f("title", title)("msg", msg)("btnText", btnText)("backBtn", backBtn);
}

void GenericPopUp::start() {
  engine::Engine& e = gameObject().engine();
  uiManager = e.findObjectOfType<UIManager>();
  soundController = e.findObjectOfType<SoundController>();
}

// The fourth argument is ignored, and a text without a reference is skipped.
void GenericPopUp::setPopUp(const std::string& setTitle, const std::string& setMsg,
                            const std::string& setBtnText, const std::string&) {
  if (title) title->setText(setTitle);
  if (msg) msg->setText(setMsg);
  if (btnText) btnText->setText(setBtnText);
}

void GenericPopUp::close() {
  engine::Object::destroy(&gameObject());
  // Becomes 1 whatever the scale was before the pop-up.
  engine::Time::setTimeScale(1);
}

// The game has no vehicle-selection screen to reopen, so both branches close alike.
void GenericPopUp::ButtonCLicked() {
  close();
}

void GenericPopUp::BackButtonCLicked() {
  // The manager only decides whether this line is logged; closing does not depend on it.
  if (uiManager) engine::Log::info("game over ");
  close();
}
