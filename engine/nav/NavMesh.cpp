/*
 * Forwards static navigation calls to the navigation service of the current engine, and gives a
 * fixed fallback answer when no engine is running. Area names are the exception: they sit in a
 * table shared by the whole process, so they work without an engine and outlive any one of them.
 */
#include "engine/nav/NavMesh.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/nav/NavigationService.h"

namespace engine {

namespace {

// Built on first use. Slots 3 to 15 start as empty strings, meaning unnamed.
std::array<std::string, NavMesh::kAreaCount>& areaNames() {
  static std::array<std::string, NavMesh::kAreaCount> names = {"Walkable", "Not Walkable", "Jump"};
  return names;
}

NavigationService* service() {
  Engine* e = Engine::current();
  return e ? &e->service<NavigationService>() : nullptr;
}

}  // namespace

int NavMesh::getAreaFromName(const std::string& name) {
  // Without this check an empty name would match the first unnamed slot, area 3 at the start.
  if (name.empty()) return -1;
  const auto& names = areaNames();
  // If two areas share a name, the lowest index wins.
  for (int i = 0; i < kAreaCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

bool NavMesh::setAreaName(int area, const std::string& name) {
  // Areas 0 to 2 keep their built-in names, so 2 and 16 are refused while 3 and 15 are accepted.
  if (area <= kJumpArea || area >= kAreaCount) return false;
  areaNames()[static_cast<size_t>(area)] = name;
  return true;
}

void NavMesh::setAreaCost(int area, float cost) {
  if (NavigationService* s = service()) s->setAreaCost(area, cost);
}

// Without an engine the cost is the neutral 1.
float NavMesh::getAreaCost(int area) {
  NavigationService* s = service();
  return s ? s->mesh().areaCost(area) : 1.0f;
}

bool NavMesh::build() {
  NavigationService* s = service();
  return s && s->buildFromScene();
}

bool NavMesh::build(const NavMeshBuildInput& input, const NavMeshBuildSettings& settings) {
  NavigationService* s = service();
  return s && s->build(input, settings);
}

bool NavMesh::save(const std::string& path) {
  NavigationService* s = service();
  return s && s->mesh().save(path);
}

bool NavMesh::load(const std::string& path) {
  NavigationService* s = service();
  return s && s->load(path);
}

void NavMesh::clear() {
  if (NavigationService* s = service()) s->clear();
}

bool NavMesh::hasMesh() {
  NavigationService* s = service();
  return s && s->mesh().valid();
}

bool NavMesh::samplePosition(const Vector3& point, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
  // Reset first, so a caller never sees an old hit when there is no engine to ask.
  hit = NavMeshHit{};
  NavigationService* s = service();
  return s && s->mesh().samplePosition(point, hit, maxDistance, areaMask);
}

bool NavMesh::calculatePath(const Vector3& from, const Vector3& to, int areaMask,
                            NavMeshPath& path) {
  // Old corners go even when the call then fails for want of an engine.
  path.clearCorners();
  NavigationService* s = service();
  return s && s->mesh().calculatePath(from, to, areaMask, path);
}

bool NavMesh::raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) {
  hit = NavMeshHit{};
  NavigationService* s = service();
  // Without an engine this returns true, unlike the other service calls here, which return false.
  // The hit is then still in its default state.
  return s ? s->mesh().raycast(source, target, hit, areaMask) : true;
}

NavMeshTriangulation NavMesh::calculateTriangulation() {
  NavigationService* s = service();
  return s ? s->mesh().calculateTriangulation() : NavMeshTriangulation{};
}

}  // namespace engine
