// Arbitrary object names, and trees of them, through the name-parameter helpers, the assembly
// and a few aircraft steps: no crash, no hang, and nothing non-finite in any record or body.
//
// Input: lines. The first byte of a line places the object (child of the root, child of the
// previous object, sibling of it, or one level up); the rest is its name.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/FlightInput.h"
#include "game/flight/FlightTemplates.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GWindBasic.h"

namespace {

using game::GAircraft;

void requireFinite(float v) {
  if (!std::isfinite(v)) std::abort();
}

void requireFinite(const engine::Vector3& v) {
  requireFinite(v.x);
  requireFinite(v.y);
  requireFinite(v.z);
}

// Every float and vector a record describes must be a number.
template <class Record>
void checkRecord(Record& r) {
  engine::FieldList fields;
  r.describe(fields);
  for (const auto& item : fields.items) {
    if (item.field.kind == engine::FieldKind::Float)
      requireFinite(*static_cast<float*>(item.field.ptr));
    if (item.field.kind == engine::FieldKind::Vector3)
      requireFinite(*static_cast<engine::Vector3*>(item.field.ptr));
  }
}

engine::Engine& fuzzEngine() {
  static engine::Engine* e = [] {
    engine::Log::setConsole(false);
    engine::Log::setMinimumLevel(engine::LogLevel::Error);
    return new engine::Engine();
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine& engine = fuzzEngine();
  static game::FlightKeyState keys;
  game::FlightInput::setSource(&keys);
  const std::string text(reinterpret_cast<const char*>(data), size);

  // The helpers on each name with prefixes taken from the input itself.
  std::vector<std::string> names;
  size_t start = 0;
  while (start <= text.size() && names.size() < 200) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    names.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  for (const std::string& line : names) {
    const std::string name = line.empty() ? line : line.substr(1);
    std::string s;
    float f = 0;
    bool b = false;
    const std::string prefix = name.substr(0, std::min<size_t>(name.size(), 3));
    GAircraft::FindString(name, prefix, "_", s);
    GAircraft::FindFloat(name, "_", ":", f);
    requireFinite(f);
    GAircraft::FindBool(name, prefix, "_", b);
    requireFinite(GAircraft::ReplaceFloatIgnoreCase(name, "x", 1));
    GAircraft::ReplaceStringIgnoreCase(name, prefix, "d");
    GAircraft::ReplaceIsSetIgnoreCase(name, "id");
    game::GSurface::shapeTypeFromParameter(name, game::TSurfaceShapeType::unknown);
    game::GDrive::toTDriveType(name);
    game::GPivot::toTAxisSource(name);
  }

  // One long-lived engine serves every input: each starts from an empty registry, calm air and
  // no first aircraft, so no input sees another's values and the registry cannot grow.
  game::GPivot::anyPivots.get(engine).clear();
  game::GWindBasic::globals.get(engine) = {};
  GAircraft::singleton.get(engine).reset();

  // A tree of them under a fresh aircraft.
  engine::GameObject* root = engine::GameObject::create("fuzzcraft");
  auto* rb = root->addComponent<engine::Rigidbody>();
  rb->setUseGravity(false);
  root->addComponent<engine::BoxCollider>();
  GAircraft* a = root->addComponent<GAircraft>();
  a->globalDebugNodes = false;
  a->simulationFirstFrames = 1;
  engine::GameObject* previous = root;
  int created = 0;
  for (const std::string& line : names) {
    if (line.empty() || created >= 150) continue;
    const int place = static_cast<unsigned char>(line[0]) % 4;
    engine::GameObject* parent = root;
    if (place == 1) parent = previous;
    if (place == 2) parent = previous->parentObject() ? previous->parentObject() : root;
    if (place == 3) {
      engine::GameObject* up = previous->parentObject();
      parent = up && up->parentObject() ? up->parentObject() : root;
    }
    const float k = static_cast<float>(created % 7) - 3;
    previous = game::FlightTemplates::node(*parent, line.substr(1).c_str(), {k, 0.1f * k, -k},
                                           {1 + 0.5f * (created % 3), 0.2f, 1 + 0.1f * k});
    ++created;
  }
  for (int i = 0; i < 4; ++i) engine.step(0.02f);

  for (int i = 0; i < a->labeled_surfaces_count; ++i) checkRecord(*a->labeled_surfaces[i]);
  for (int i = 0; i < a->labeled_surfacepivots_count; ++i)
    checkRecord(*a->labeled_surfacepivots[i]);
  for (int i = 0; i < a->labeled_surfacemisc_count; ++i) checkRecord(*a->labeled_surfacemisc[i]);
  for (int i = 0; i < a->labeled_surfacedrives_count; ++i)
    checkRecord(*a->labeled_surfacedrives[i]);
  for (int i = 0; i < a->labeled_surfacetrails_count; ++i)
    checkRecord(*a->labeled_surfacetrails[i]);
  requireFinite(rb->velocity());
  requireFinite(rb->angularVelocity());
  requireFinite(root->transform().position());
  requireFinite(a->speed);
  requireFinite(a->total_engine_force);

  engine.destroyNow(root);
  engine.step(0.02f);
  return 0;
}
