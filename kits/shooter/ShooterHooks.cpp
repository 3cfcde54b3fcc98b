#include "kits/shooter/ShooterHooks.h"

#include "engine/core/EngineLocal.h"

namespace shooter {

namespace {
engine::EngineLocal<ShooterHooks> kHooks;
}

ShooterHooks::ShooterHooks() {
  // Remember the last request, so a button created later can start in the right state.
  actionWatch_ = onActionButton.subscribe([this](bool show) { actionShown_ = show; });
}

ShooterHooks& ShooterHooks::current() {
  return kHooks.get();
}

int ShooterHooks::dispatchHit(const ProjectileHit& hit) const {
  if (!hit.object) return 0;
  // Copy first: a handler may add handlers or destroy the object it was given.
  const std::vector<HitHandler> handlers = hitHandlers_;
  const engine::Ref<engine::GameObject> object(hit.object);
  int ran = 0;
  for (const HitHandler& h : handlers) {
    engine::GameObject* g = object.get();
    if (!g) break;
    if (!h.requiredTag.empty() && !g->compareTag(h.requiredTag)) continue;
    if (engine::Component* c = h.find(*g)) {
      h.call(*c, hit);
      ++ran;
    }
  }
  return ran;
}

}  // namespace shooter
