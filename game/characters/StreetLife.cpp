/*
 * Gathers helpers that look up what they need at the moment of the call, by path, component type,
 * tag or operation name, and answer a miss with null or false or by doing nothing. Spawning goes
 * through `loadTemplate`, which resolves the path and asks the engine's template library. Misses
 * that would otherwise recur for every character go through `warnOnce`, whose set of seen keys is
 * the one piece of state kept here, held per engine.
 */
#include "game/characters/StreetLife.h"

#include <cmath>
#include <set>
#include <typeindex>
#include <unordered_map>

#include "engine/audio/AudioSource.h"
#include "engine/core/Asset.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLocal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/TemplateLibrary.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/vehicles/AIContoller.h"

namespace characters {

namespace {

// The transparent comparison lets `warnOnce` search with a string_view, so a repeated warning
// builds no string for the lookup.
engine::EngineLocal<std::set<std::string, std::less<>>> kWarned;

// A path starting with '/' is taken as it is, and so is any path while the library has no root.
// Otherwise root "data" and path "a/b" give "data/a/b".
std::string contentPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  const std::string& root = engine::AssetLibrary::instance().root();
  return root.empty() ? path : root + "/" + path;
}

}  // namespace

// The key decides, not the text: a second text under a known key is dropped. Keys therefore have
// to differ for each problem worth its own line, as "template:" plus the path does.
void StreetLife::warnOnce(engine::Engine& e, std::string_view key, std::string_view text) {
  auto& warned = kWarned.get(e);
  if (warned.find(key) != warned.end()) return;
  warned.emplace(key);
  engine::Log::warning(text);
}

engine::GameObject* StreetLife::loadTemplate(engine::Engine& e, const std::string& path) {
  if (path.empty()) return nullptr;
  auto* library = e.findService<engine::TemplateLibrary>();
  if (!library) {
    warnOnce(e, "templates", "No template library: street objects are not made");
    return nullptr;
  }
  std::string error;
  engine::GameObject* t = library->load(contentPath(path), &error);
  // Keyed by path, so each unusable file is reported once with its own error, however many
  // characters ask for it.
  if (!t) warnOnce(e, "template:" + path, "No template \"" + path + "\": " + error);
  return t;
}

engine::GameObject* StreetLife::spawn(engine::Engine& e, const std::string& path,
                                      const engine::Vector3& position,
                                      const engine::Quaternion& rotation,
                                      engine::Transform* parent) {
  engine::GameObject* t = loadTemplate(e, path);
  return t ? e.instantiate(*t, position, rotation, parent) : nullptr;
}

engine::GameObject* StreetLife::spawnUnder(engine::Engine& e, const std::string& path,
                                           engine::Transform& parent) {
  engine::GameObject* t = loadTemplate(e, path);
  return t ? e.instantiate(*t, &parent) : nullptr;
}

void StreetLife::playRandomClip(engine::GameObject& g,
                                const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  if (clips.empty()) return;
  auto* source = g.getComponent<engine::AudioSource>();
  if (!source) return;
  // The index is used unchecked below, so the draw has to stay under the size; the empty list was
  // turned away above. An empty slot in the list can still be drawn and then plays nothing.
  const int i = g.engine().random().range(0, static_cast<int>(clips.size()));
  if (clips[static_cast<size_t>(i)]) source->playOneShot(clips[static_cast<size_t>(i)]);
}

void StreetLife::freezeBody(engine::GameObject& g) {
  if (auto* body = g.getComponent<engine::Rigidbody>()) body->setIsKinematic(true);
  for (engine::Collider* c : g.getComponents<engine::Collider>()) c->setIsTrigger(true);
}

void StreetLife::copyPose(const engine::GameObject& figure, engine::GameObject& ragdoll) {
  // First of each name wins: bones have one name each; pieces that share a name (both arms)
  // share a colour too.
  std::unordered_map<std::string, const engine::GameObject*> parts;
  // The figure is indexed by name first, so each ragdoll part needs one lookup rather than a
  // search through the whole figure.
  figure.visit(true, [&](const engine::GameObject& g) {
    parts.try_emplace(g.name(), &g);
    return true;
  });
  ragdoll.visit(true, [&](const engine::GameObject& g) {
    auto it = parts.find(g.name());
    // The ragdoll's root is left where its spawner put it, even if the figure has an object of
    // that name.
    if (it == parts.end() || &g == &ragdoll) return true;
    auto& part = const_cast<engine::GameObject&>(g);
    const engine::Transform& from = it->second->transform();
    // World placement is copied, not local, so the two hierarchies may nest their bones
    // differently. Parts without a rigid body keep their place relative to their parent and can
    // still take a colour.
    if (part.getComponent<engine::Rigidbody>())
      part.transform().setPositionAndRotation(from.position(), from.rotation());
    auto* look = it->second->getComponent<engine::MeshRenderer>();
    if (auto* r = part.getComponent<engine::MeshRenderer>(); r && look)
      r->material.color = look->drawnMaterial().color;
    return true;
  });
}

engine::Vector3 StreetLife::directionOrUp(const engine::Vector3& dir) {
  const float length = engine::math::magnitude(dir);
  // Written as a negated test because comparisons with NaN are false: a NaN length fails `> 1e-5f`
  // and lands here with the tiny ones. Infinity passes that test and needs its own check, as
  // dividing by it would give no unit vector.
  if (!(length > 1e-5f) || !std::isfinite(length)) return engine::math::kUp;
  return dir / length;
}

bool StreetLife::humanGone(engine::Engine& e) {
  AIContoller* registry = AIContoller::manager.get(e);
  if (!registry) {
    warnOnce(e, "registry", "No AIContoller in the scene: the pedestrian count is not kept");
    return false;
  }
  // The clamp keeps the count from going negative when more deaths are reported than the registry
  // had counted.
  registry->currentHumans = std::max(0, registry->currentHumans - 1);
  return true;
}

bool StreetLife::callPolice(engine::Engine& e) {
  engine::GameObject* player = e.findWithTag("Player");
  if (!player) return false;
  if (player->sendMessage("policeCall")) return true;
  warnOnce(e, "police", "The player has no police caller: nobody is called");
  return false;
}

bool StreetLife::gameOver(engine::Engine& e) {
  // The mission manager is reached by its operation's name, as the police caller is.
  for (engine::Component* c : e.findObjectsOfType<engine::Component>())
    if (c->callMethod("GameOverFunction")) return true;
  warnOnce(e, "manager", "No mission manager in the scene: the game does not end");
  return false;
}

}  // namespace characters
