/*
 * Keeps named axes and buttons in two maps of shared entries and routes by-name reads and writes
 * to them. Registering adds an entry or hands back the one already there. Removal marks the entry
 * before dropping it, so a control that still holds the pointer can tell that it is detached.
 */
#include "engine/input/VirtualInputRegistry.h"

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<VirtualAxis> VirtualInputRegistry::registerAxis(std::string name) {
  if (auto it = axes_.find(name); it != axes_.end()) {
    Log::error("There is already a virtual axis named " + name + " registered.");
    return it->second;
  }
  // The name is copied into the axis here because the next line moves it away as the map key;
  // swapping the two lines would give the axis a moved-from name.
  auto a = std::make_shared<VirtualAxis>(name);
  axes_.emplace(std::move(name), a);
  return a;
}

std::shared_ptr<VirtualButton> VirtualInputRegistry::registerButton(std::string name) {
  if (auto it = buttons_.find(name); it != buttons_.end()) {
    Log::error("There is already a virtual button named " + name + " registered.");
    return it->second;
  }
  auto b = std::make_shared<VirtualButton>(name);
  buttons_.emplace(std::move(name), b);
  return b;
}

bool VirtualInputRegistry::axisExists(std::string_view name) const {
  return axes_.contains(name);
}
bool VirtualInputRegistry::buttonExists(std::string_view name) const {
  return buttons_.contains(name);
}

VirtualAxis* VirtualInputRegistry::axis(std::string_view name) const {
  auto it = axes_.find(name);
  // The raw pointer carries no ownership: it stays valid only while the map or some control still
  // holds the entry.
  return it == axes_.end() ? nullptr : it->second.get();
}

VirtualButton* VirtualInputRegistry::button(std::string_view name) const {
  auto it = buttons_.find(name);
  return it == buttons_.end() ? nullptr : it->second.get();
}

bool VirtualInputRegistry::setAxis(std::string_view name, float value) {
  VirtualAxis* a = axis(name);
  if (a) a->update(value);
  return a != nullptr;
}

bool VirtualInputRegistry::setButtonDown(std::string_view name) {
  VirtualButton* b = button(name);
  if (b) b->pressed();
  // True means that the button exists, even if it was already held and the press changed nothing.
  return b != nullptr;
}

bool VirtualInputRegistry::setButtonUp(std::string_view name) {
  VirtualButton* b = button(name);
  if (b) b->released();
  return b != nullptr;
}

float VirtualInputRegistry::axisValue(std::string_view name) const {
  VirtualAxis* a = axis(name);
  return a ? a->getValue() : 0.0f;
}

void VirtualInputRegistry::unregisterAxis(std::string_view name) {
  if (auto it = axes_.find(name); it != axes_.end()) {
    // Flagged before the erase, which may destroy the entry if the map held its last owner.
    // Registering the name again makes a new entry, and the old one stays detached.
    it->second->registered_ = false;
    axes_.erase(it);
  }
}

void VirtualInputRegistry::unregisterButton(std::string_view name) {
  if (auto it = buttons_.find(name); it != buttons_.end()) {
    it->second->registered_ = false;
    buttons_.erase(it);
  }
}

void VirtualInputRegistry::clear() {
  for (auto& [n, a] : axes_) a->registered_ = false;
  for (auto& [n, b] : buttons_) b->registered_ = false;
  axes_.clear();
  buttons_.clear();
}

std::vector<std::string> VirtualInputRegistry::axisNames() const {
  std::vector<std::string> out;
  // Names come out in sorted order, since the map is ordered by name.
  for (const auto& [n, a] : axes_) out.push_back(n);
  return out;
}

std::vector<std::string> VirtualInputRegistry::buttonNames() const {
  std::vector<std::string> out;
  for (const auto& [n, b] : buttons_) out.push_back(n);
  return out;
}

}  // namespace engine
