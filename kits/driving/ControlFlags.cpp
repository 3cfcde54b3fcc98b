#include "kits/driving/ControlFlags.h"

#include "engine/core/Engine.h"

namespace driving {

ControlFlags& ControlFlags::current() {
  return engine::Engine::current()->service<ControlFlags>();
}

}  // namespace driving
