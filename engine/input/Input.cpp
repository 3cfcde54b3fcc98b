/*
 * Looks up the input system through the current engine, which must already exist.
 */
#include "engine/input/Input.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace engine {

InputSystem& Input::system() {
  Engine* e = Engine::current();
  assert(e && "input needs a running engine");
  return e->service<InputSystem>();
}

}  // namespace engine
