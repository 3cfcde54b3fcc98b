#pragma once
// Makes its toggles exclusive: turning one on turns the others off. Without allowSwitchOff one
// of them always stays on: the last one on cannot be switched off, and at start the first
// registered toggle is switched on when none is.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Toggle;

class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  void describe(Fields& f) override;
  void start() override { ensureValidState(); }

  void registerToggle(Toggle& t);
  void unregisterToggle(Toggle& t);
  // Called by a toggle that was just switched on.
  void notifyToggleOn(Toggle& t);
  bool anyTogglesOn() const;
  std::vector<Toggle*> activeToggles() const;
  std::vector<Toggle*> toggles() const;
  void setAllTogglesOff();
  void ensureValidState();

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
