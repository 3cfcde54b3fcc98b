#include "game/vehicles/SwitchboardTools.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/vehicles/AIContoller.h"

void SwitchboardTools::destroyAfterUse(engine::Component& self, bool destroyedAfterUse,
                                       bool& isDestroyed) {
  if (isDestroyed || !destroyedAfterUse) return;
  isDestroyed = true;
  // Only a car the registry put on the streets is in its count: a scene-placed one is not.
  if (AIContoller* m = AIContoller::manager.get(self.gameObject().engine()))
    m->vehicleRemoved(self.gameObject());
  engine::Object::destroy(&self.gameObject(), 5.0f);
}

std::shared_ptr<engine::AudioClip> SwitchboardTools::randomClip(
    const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  if (clips.empty()) return nullptr;
  const int i = engine::Random::current().range(0, static_cast<int>(clips.size()));
  return clips[static_cast<size_t>(i)];
}
