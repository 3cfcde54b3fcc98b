/*
 * Passes reads on to Input instead of the registry, so that a name held by the input manager is
 * answered as well as one published on screen.
 */
#include "engine/input/VirtualInput.h"

#include "engine/input/Input.h"

namespace engine {

VirtualInputRegistry& VirtualInput::registry() {
  // Asked for anew on each call; no registry pointer is cached here.
  return Input::system().virtualInput();
}

float VirtualInput::getAxis(std::string_view name) {
  return Input::getAxis(name);
}
float VirtualInput::getAxisRaw(std::string_view name) {
  return Input::getAxisRaw(name);
}
bool VirtualInput::getButton(std::string_view name) {
  return Input::getButton(name);
}
bool VirtualInput::getButtonDown(std::string_view name) {
  return Input::getButtonDown(name);
}
bool VirtualInput::getButtonUp(std::string_view name) {
  return Input::getButtonUp(name);
}

}  // namespace engine
