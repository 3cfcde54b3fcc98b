/*
 * Keeps a list of toggles and corrects their states when one turns on and at start. Toggles
 * register themselves and call notifyToggleOn; the group answers by calling setIsOn on the others,
 * whose set reads activeToggles in turn. The loops that switch toggles run over copies of the
 * list, so a listener that changes the registration does not disturb them.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/ui/Toggle.h"

namespace engine {

SKYWAY_REGISTER(ToggleGroup);

void ToggleGroup::describe(Fields& f) {
  f("allowSwitchOff", allowSwitchOff);
}

void ToggleGroup::registerToggle(Toggle& t) {
  std::erase_if(toggles_, [](const Ref<Toggle>& r) { return !r; });
  for (const auto& r : toggles_)
    if (r.get() == &t) return;
  toggles_.emplace_back(&t);
}

void ToggleGroup::unregisterToggle(Toggle& t) {
  std::erase_if(toggles_, [&t](const Ref<Toggle>& r) { return !r || r.get() == &t; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const auto& r : toggles_)
    if (Toggle* t = r.get()) out.push_back(t);
  return out;
}

void ToggleGroup::notifyToggleOn(Toggle& on) {
  for (Toggle* t : toggles())
    if (t != &on && t->isOn()) {
      // Switch the other off; it may not refuse, since `on` is now on.
      t->setIsOn(false);
    }
}

bool ToggleGroup::anyTogglesOn() const {
  return !activeToggles().empty();
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles())
    if (t->isOn()) out.push_back(t);
  return out;
}

void ToggleGroup::setAllTogglesOff() {
  const bool keep = allowSwitchOff;
  // Lifted for the loop, because otherwise the last toggle still on would refuse to switch off.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->setIsOn(false);
  allowSwitchOff = keep;
}

void ToggleGroup::ensureValidState() {
  const auto all = toggles();
  if (all.empty()) return;
  const auto on = activeToggles();
  if (!allowSwitchOff && on.empty()) {
    // Uses the notifying setter, so listeners hear of this choice, unlike the silent switching off
    // below.
    all.front()->setIsOn(true);
    return;
  }
  // More than one on (as a scene may be saved): keep the first.
  for (size_t i = 1; i < on.size(); ++i) on[i]->setIsOnWithoutNotify(false);
}

}  // namespace engine
