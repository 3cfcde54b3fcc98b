#pragma once
// A one-button alert: title, description and a button whose action, by name, says what the
// button does. "ok" closes the alert; any other action leaves it open.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class AlertBox : public engine::Component {
 public:
  engine::Ref<engine::Text> titleTxt;
  engine::Ref<engine::Text> descTxt;
  engine::Ref<engine::Text> btnTxt;
  engine::Ref<engine::Button> actionBtn;
  std::string actionOfBtn;

  void describe(engine::Fields& f) override;
  void onEnable() override;
  void onDisable() override;

  void Setup(const std::string& title, const std::string& des, const std::string& btnString,
             const std::string& action);
  void DoAction();
};
