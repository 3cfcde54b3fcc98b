/*
 * Merges several controls' claims on the same virtual axis or button into one state in the input
 * registry. Each name has an entry listing the holds, and a publish call reads them all again to
 * find the combined value. The entry also records whether the claims registered the input
 * themselves, which decides if the last one to leave removes it. Holds are kept as bare pointers,
 * so each must be dropped before its owner dies.
 */
#include "kits/ui/VirtualInputClaims.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineLocal.h"
#include "engine/input/VirtualInputRegistry.h"

namespace ui {

namespace {
engine::EngineLocal<VirtualInputClaims> table;
}  // namespace

VirtualInputClaims& VirtualInputClaims::of(engine::Engine& engine) {
  return table.get(engine);
}

// ---- Axes.

bool VirtualInputClaims::holdAxis(engine::VirtualInputRegistry& registry, const std::string& name,
                                  const AxisHold* hold) {
  AxisEntry& e = axes_[name];
  bool made = false;
  if (!(e.axis && e.axis->registered())) {
    // Ours was removed behind our back, or we never had it: take what the registry has.
    e.axis.reset();
    // Cleared along with the pointer, so an input found in the registry is not later removed as if
    // the claims had made it.
    e.registeredByClaims = false;
    if (!registry.axisExists(name)) {
      e.axis = registry.registerAxis(name);
      e.registeredByClaims = true;
      made = true;
    }
  }
  // Claiming twice with the same hold lists it once. Holds from before a re-registration stay and
  // share the new axis.
  if (std::find(e.holds.begin(), e.holds.end(), hold) == e.holds.end()) e.holds.push_back(hold);
  return made;
}

void VirtualInputClaims::dropAxis(engine::VirtualInputRegistry& registry, const std::string& name,
                                  const AxisHold* hold) {
  auto it = axes_.find(name);
  if (it == axes_.end()) return;
  AxisEntry& e = it->second;
  std::erase(e.holds, hold);
  if (!e.holds.empty()) {
    publishAxis(registry, name, nullptr);  // the others' value, without the one that left
    return;
  }
  // An axis that was in the registry before the claims stays there.
  if (e.registeredByClaims && e.axis && e.axis->registered()) registry.unregisterAxis(name);
  axes_.erase(it);
}

void VirtualInputClaims::publishAxis(engine::VirtualInputRegistry& registry,
                                     const std::string& name, const AxisHold* from) {
  auto it = axes_.find(name);
  if (it == axes_.end()) return;
  AxisEntry& e = it->second;
  const AxisHold* winner = nullptr;
  // Among engaged holds the largest magnitude wins: 0.3 and -0.8 give -0.8. On a tie the earlier
  // claim stays.
  for (const AxisHold* h : e.holds)
    if (h->engaged && (!winner || std::abs(h->value) > std::abs(winner->value))) winner = h;
  // With no finger down, the caller's own value goes out, or 0 when a drop passed null.
  const float value = winner ? winner->value : (from ? from->value : 0.0f);
  // An axis the claims did not register has no pointer here and is written by name.
  if (e.axis && e.axis->registered())
    e.axis->update(value);
  else
    registry.setAxis(name, value);
}

std::shared_ptr<engine::VirtualAxis> VirtualInputClaims::axis(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? nullptr : it->second.axis;
}

size_t VirtualInputClaims::axisClaimCount(const std::string& name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0 : it->second.holds.size();
}

// ---- Buttons.

bool VirtualInputClaims::holdButton(engine::VirtualInputRegistry& registry,
                                    const std::string& name, const ButtonHold* hold) {
  ButtonEntry& e = buttons_[name];
  bool made = false;
  if (!(e.button && e.button->registered())) {
    e.button.reset();
    e.registeredByClaims = false;
    // An existing button is shared: e.button stays null and later presses go through the registry
    // by name.
    if (!registry.buttonExists(name)) {
      e.button = registry.registerButton(name);
      e.registeredByClaims = true;
      made = true;
    }
  }
  if (std::find(e.holds.begin(), e.holds.end(), hold) == e.holds.end()) e.holds.push_back(hold);
  return made;
}

void VirtualInputClaims::dropButton(engine::VirtualInputRegistry& registry,
                                    const std::string& name, const ButtonHold* hold) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return;
  ButtonEntry& e = it->second;
  // Taken out before publishing, so the leaving control's press no longer counts.
  std::erase(e.holds, hold);
  // A control that goes away while pressed lets go, unless another still holds the button.
  publishButton(registry, name, nullptr);
  if (!e.holds.empty()) return;
  // Comes after the publish above, so a held button is released before it disappears.
  if (e.registeredByClaims && e.button && e.button->registered()) registry.unregisterButton(name);
  buttons_.erase(it);
}

void VirtualInputClaims::publishButton(engine::VirtualInputRegistry& registry,
                                       const std::string& name, const ButtonHold*) {
  auto it = buttons_.find(name);
  if (it == buttons_.end()) return;
  ButtonEntry& e = it->second;
  const bool held =
      std::any_of(e.holds.begin(), e.holds.end(), [](const ButtonHold* h) { return h->held; });
  // Only changes of the combined state are passed on. If two controls press the same name, the
  // first sends the press, the second sends nothing, and the release goes out when both have let
  // go.
  if (held == e.held) return;
  e.held = held;
  const bool ours = e.button && e.button->registered();
  if (held) {
    if (ours)
      e.button->pressed();
    else
      registry.setButtonDown(name);
  } else {
    if (ours)
      e.button->released();
    else
      registry.setButtonUp(name);
  }
}

std::shared_ptr<engine::VirtualButton> VirtualInputClaims::button(const std::string& name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second.button;
}

}  // namespace ui
