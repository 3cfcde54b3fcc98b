#pragma once
// An on/off switch. Setting isOn to a new value fires onValueChanged with it (from code as well
// as from a click); setting the value it already has fires nothing.

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

class Toggle : public Selectable {
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  UiEvent<bool> onValueChanged;

  void describe(Fields& f) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  bool isOn() const { return isOn_; }
  void setIsOn(bool on) { set(on, true); }
  void setIsOnWithoutNotify(bool on) { set(on, false); }

  ToggleGroup* group() const { return group_.get(); }
  void setGroup(ToggleGroup* g);

  unsigned pointerEvents() const override { return kPointerDown | kPointerUp | kPointerClick; }
  void onPointerClick(PointerEventData& e) override;

 private:
  void set(bool on, bool notify);
  void showGraphic();

  bool isOn_ = true;
  Ref<ToggleGroup> group_;
};

}  // namespace engine
