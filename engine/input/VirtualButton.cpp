/*
 * Turns presses and releases into frame stamps that the edge queries compare with the current
 * frame; pressing a held button again is ignored and keeps its first stamp.
 */
#include "engine/input/VirtualButton.h"

#include "engine/core/Time.h"

namespace engine {

void VirtualButton::pressed() {
  if (held_) return;
  held_ = true;
  downFrame_ = Time::frameCount();
}

void VirtualButton::released() {
  if (!held_) return;
  held_ = false;
  upFrame_ = Time::frameCount();
}

bool VirtualButton::getButtonDown() const {
  return downFrame_ >= 0 && downFrame_ == Time::frameCount();
}
bool VirtualButton::getButtonUp() const {
  return upFrame_ >= 0 && upFrame_ == Time::frameCount();
}

}  // namespace engine
