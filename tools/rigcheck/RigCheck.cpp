/*
 * Loads aircraft templates, assembles each root object with the flight model's own code and prints
 * what that assembly found. checkFile builds a file into the current engine's template scene and
 * passes each root to checkObject, keeping the most serious result. checkObject captures the log
 * during assembly, because the parameters that were read are recovered from those lines, and then
 * reads the aircraft's tables for the elements. A separate walk over the hierarchy explains which
 * objects were passed over. The capture therefore has to start before assembly, and the tables can
 * be read only after it succeeds.
 */
#include "tools/rigcheck/RigCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/SceneFile.h"
#include "engine/physics/Rigidbody.h"
#include "game/flight/GAircraft.h"
#include "game/flight/GCenter.h"

namespace rigcheck {

namespace {

using game::GAircraft;

std::string lower(std::string s) {
  // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
  // plain char can hold for non-ASCII bytes.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Builds the path from the object upwards and stops before the root, whose name is left out: a
// Flap under Wing under the root gives "Wing/Flap".
std::string pathOf(const engine::GameObject& g, const engine::GameObject& root) {
  std::string p = g.name();
  for (const engine::GameObject* o = g.parentObject(); o && o != &root; o = o->parentObject())
    p = o->name() + "/" + p;
  return p;
}

// Every "_key:value_" written in a name, as the helpers would see it (position 1 or later).
std::vector<std::pair<std::string, std::string>> parametersIn(const std::string& name) {
  std::vector<std::pair<std::string, std::string>> out;
  // Advancing one character at a time lets one underscore close a parameter and open the next. In
  // "wing_id:3_ch1:2_" the underscore at 4 gives id and 3, and the one at 9 gives ch1 and 2. The
  // last one finds no colon and ends the loop.
  for (size_t i = 1; i < name.size(); ++i) {
    if (name[i] != '_') continue;
    const size_t colon = name.find(':', i + 1);
    if (colon == std::string::npos) break;
    const size_t underscore = name.find('_', i + 1);
    if (underscore < colon) continue;  // "_token_" before any colon
    const size_t end = name.find('_', colon + 1);
    // With no underscore after this colon, no later parameter can be closed either, so the scan
    // stops.
    if (end == std::string::npos) break;
    out.emplace_back(name.substr(i + 1, colon - i - 1), name.substr(colon + 1, end - colon - 1));
  }
  return out;
}

// These are matched as plain, case-sensitive substrings. The forms with a colon, such as
// "_pivot:up_", also parse as a parameter with the key "pivot".
const char* const kKindTokens[] = {
    "_surface_",       "_pivot_",         "_pivotforward_", "_pivotfwd_",    "_pivotup_",
    "_pivotright_",    "_pivot:forward_", "_pivot:fwd_",    "_pivot:up_",    "_pivot:right_",
    "_enginelospeed_", "_enginehispeed_", "_camera_",       "_fixedcamera_", "_drive_",
    "_engine_",        "_center_",        "_trail_"};

// A name can yield several kinds, listed in table order. Neighbours may share an underscore:
// "_pivot_surface_" matches both "_pivot_" and "_surface_".
std::vector<std::string> kindsOf(const engine::GameObject& g) {
  std::vector<std::string> kinds;
  for (const char* t : kKindTokens)
    if (g.name().find(t) != std::string::npos) kinds.push_back(t);
  return kinds;
}

// Holds references to the root and the stream, so it must not outlive the call that creates it.
struct Walk {
  const engine::GameObject& root;
  std::ostream& out;
  // Depth is 0 for the root's direct children, so depth 10 is the eleventh level and depth 11 is
  // the first to be reported as too deep. Recursion stops at inactive and too-deep objects, so one
  // line stands for the whole subtree.
  void ignored(const engine::GameObject& g, int depth) {
    for (size_t i = 0, n = g.childCount(); i < n; ++i) {
      const engine::GameObject& c = g.child(i);
      if (!c.activeSelf()) {
        // An inactive leaf without any token would not have been an element anyway, so it is
        // skipped silently.
        if (!kindsOf(c).empty() || c.childCount() > 0)
          out << "  ignored " << pathOf(c, root) << ": inactive, with everything below it\n";
        continue;
      }
      if (depth > 10) {
        out << "  ignored " << pathOf(c, root) << ": deeper than 11 levels below the root\n";
        continue;
      }
      if (c.getComponent<game::GSurface>() && c.name().find("_surface_") != std::string::npos)
        out << "  note " << pathOf(c, root)
            << ": carries a GSurface, so the _surface_ token is not read\n";
      ignored(c, depth + 1);
    }
  }
};

}  // namespace

Result checkObject(engine::GameObject& root, std::ostream& out) {
  GAircraft* a = root.getComponent<GAircraft>();
  if (!a) {
    out << root.name() << ": no GAircraft on the root object\n";
    return Result::NotAnAircraft;
  }
  engine::LogCapture capture;
  // The parameter helpers log what they read through the engine's first aircraft: for the
  // report that is the one under check.
  engine::Ref<GAircraft>& first = GAircraft::singleton.get(root.engine());
  // The previous first aircraft is put back after assembly. If there was none, the checked
  // aircraft stays in that place.
  const engine::Ref<GAircraft> previous = first;
  first = a;
  a->globalDebugNodes = true;
  a->assemble();
  first = previous ? previous : engine::Ref<GAircraft>(a);
  // A template never joins the world, so its body's loaded values are checked here.
  const bool massAccepted = root.getComponent<engine::Rigidbody>()->checkLoadedValues();
  // When assembly fails, the captured lines are the explanation, so they are printed unfiltered.
  if (!a->assembled()) {
    for (const auto& l : capture.lines()) out << "  " << l.text << "\n";
    return Result::NotAnAircraft;
  }

  // Keys each object's name had read, from the assembly's own log lines.
  std::map<std::string, std::map<std::string, std::string>> read;
  for (const auto& l : capture.lines()) {
    const std::string& t = l.text;
    // A parameter line is four spaces, the object's name, a space, the key and " is [value]". For
    // "    Left Flap ch1 is [2]" the head is "Left Flap ch1". Splitting at its last space keeps
    // the space in the name, giving "Left Flap", ch1 and 2. Lines of another shape are skipped.
    if (t.rfind("    ", 0) != 0) continue;
    const size_t is = t.rfind(" is [");
    if (is == std::string::npos || t.back() != ']') continue;
    const std::string head = t.substr(4, is - 4);  // name + " " + key
    const size_t sp = head.rfind(' ');
    if (sp == std::string::npos) continue;
    // Keys are stored in lower case so they can be compared with the spelling in the object's
    // name. The outer map goes by name alone, so objects with the same name share one set of
    // values.
    read[head.substr(0, sp)][lower(head.substr(sp + 1))] = t.substr(is + 5, t.size() - is - 6);
  }

  out << "aircraft " << root.name() << "\n";
  // Prints one element: its path, its tokens, the values assembly read for it, and then the
  // parameters in its name that were not among them. A null object prints nothing.
  auto element = [&](const char* kind, const engine::GameObject* g, const std::string& extra) {
    if (!g) return;
    out << "  " << kind << " " << pathOf(*g, root) << extra << "\n";
    const auto names = kindsOf(*g);
    if (!names.empty()) {
      out << "    tokens:";
      for (const auto& n : names) out << " " << n;
      out << "\n";
    }
    const auto it = read.find(g->name());
    std::set<std::string> used;
    if (it != read.end())
      for (const auto& [k, v] : it->second) {
        out << "    " << k << " = " << v << "\n";
        used.insert(k);
      }
    // "id" and "pivot" are never reported as ignored. The second comes from tokens such as
    // "_pivot:up_", which name a kind of element.
    for (const auto& [k, v] : parametersIn(g->name()))
      if (!used.count(lower(k)) && lower(k) != "id" && lower(k) != "pivot")
        out << "    ignored parameter " << k << ":" << v << " (not a key of this element)\n";
  };

  for (int i = 0; i < a->surfaces_count; ++i)
    if (auto* s = a->surfaces[static_cast<size_t>(i)].get())
      element("surface (GSurface)", &s->gameObject(), "");
  // Elements come from two sorts of table. The plain ones hold components, while the labeled ones
  // hold records that point to a scene object and carry the settings printed in brackets.
  for (int i = 0; i < a->labeled_surfaces_count; ++i) {
    const auto& d = *a->labeled_surfaces[static_cast<size_t>(i)];
    element("surface", d.sceneObject.get(),
            " [shape x+" + game::GSurface::fromTSurfaceShapeType(d.shapeXPositive) + " y+" +
                game::GSurface::fromTSurfaceShapeType(d.shapeYPositive) + " z-" +
                game::GSurface::fromTSurfaceShapeType(d.shapeZNegative) + "]");
  }
  for (int i = 0; i < a->surfacepivots_count; ++i)
    if (auto* p = a->surfacepivots[static_cast<size_t>(i)].get())
      element("pivot (GPivot)", &p->gameObject(), "");
  for (int i = 0; i < a->labeled_surfacepivots_count; ++i) {
    const auto& d = *a->labeled_surfacepivots[static_cast<size_t>(i)];
    element("pivot", d.sceneObject.get(),
            std::string(" [axis ") + engine::enumName(d.rotationPivotAxis) + ", ch1 " +
                game::GPivot::fromTAxisSource(d.ch1Source) + "]");
  }
  for (int i = 0; i < a->labeled_surfacemisc_count; ++i) {
    const auto& d = *a->labeled_surfacemisc[static_cast<size_t>(i)];
    // The camera test comes first, and whatever is neither a camera nor low speed is printed as
    // the high engine sound.
    element(
        d.cameraPosition ? "camera" : (d.lospeed ? "engine sound (low)" : "engine sound (high)"),
        d.sceneObject.get(), "");
  }
  for (int i = 0; i < a->surfacedrives_count; ++i)
    if (auto* d = a->surfacedrives[static_cast<size_t>(i)].get())
      element("drive (GDrive)", &d->gameObject(), "");
  for (int i = 0; i < a->labeled_surfacedrives_count; ++i) {
    const auto& d = *a->labeled_surfacedrives[static_cast<size_t>(i)];
    element("drive", d.sceneObject.get(), " [" + game::GDrive::fromTDriveType(d.type) + "]");
  }
  for (int i = 0; i < a->surfacetrails_count; ++i)
    if (auto* t = a->surfacetrails[static_cast<size_t>(i)].get())
      element("trail (GTrail)", &t->gameObject(), "");
  for (int i = 0; i < a->labeled_surfacetrails_count; ++i) {
    const auto& d = *a->labeled_surfacetrails[static_cast<size_t>(i)];
    element("trail", d.sceneObject.get(), " [surface " + std::to_string(d.surfaceId_int) + "]");
  }
  // Centres have no table here, so they are looked up in the hierarchy by component or by token.
  // The root itself is left out.
  root.visit(false, [&](const engine::GameObject& g) {
    if (&g != &root &&
        (g.getComponent<game::GCenter>() || g.name().find("_center_") != std::string::npos))
      element("centre", &g, "");
    return true;
  });

  Walk{root, out}.ignored(root, 0);
  // Each count is paired with its own maximum. A table added to the aircraft needs a row here
  // before the report can warn that it is full.
  struct Table {
    const char* name;
    int count, max;
  } tables[] = {
      {"surfaces", a->surfaces_count, GAircraft::surfaces_maxcount},
      {"labeled_surfaces", a->labeled_surfaces_count, GAircraft::labeled_surfaces_maxcount},
      {"surfacepivots", a->surfacepivots_count, GAircraft::surfacepivots_maxcount},
      {"labeled_surfacepivots", a->labeled_surfacepivots_count,
       GAircraft::labeled_surfacepivots_maxcount},
      {"labeled_surfacemisc", a->labeled_surfacemisc_count,
       GAircraft::labeled_surfacemisc_maxcount},
      {"surfacedrives", a->surfacedrives_count, GAircraft::surfacedrives_maxcount},
      {"labeled_surfacedrives", a->labeled_surfacedrives_count,
       GAircraft::labeled_surfacedrives_maxcount},
      {"surfacetrails", a->surfacetrails_count, GAircraft::surfacetrails_maxcount},
      {"labeled_surfacetrails", a->labeled_surfacetrails_count,
       GAircraft::labeled_surfacetrails_maxcount}};
  for (const Table& t : tables)
    if (t.count >= t.max)
      out << "  table " << t.name << " is full (" << t.max
          << "): further elements of that kind were not stored\n";
  bool refused = !massAccepted;
  if (!massAccepted)
    out << "  refused the body's mass: not a positive number (the default 1 is used)\n";
  for (const game::RigValueProblem& p : a->rigProblems) {
    out << "  " << (p.refused ? "refused " : "corrected ") << p.key << ":" << p.value << " in "
        << p.object << ": " << p.reason << "\n";
    // A corrected value is reported but does not change the result. A refused one does, and so
    // does a refused mass.
    refused = refused || p.refused;
  }
  out << "  found " << (a->surfaces_count + a->labeled_surfaces_count) << " surfaces, "
      << (a->surfacepivots_count + a->labeled_surfacepivots_count) << " pivots, "
      << (a->surfacedrives_count + a->labeled_surfacedrives_count) << " drives, "
      << a->labeled_surfacemisc_count << " sound and camera points, "
      << (a->surfacetrails_count + a->labeled_surfacetrails_count) << " trails\n";
  return refused ? Result::RefusedValue : Result::Ok;
}

Result checkFile(const std::string& path, std::ostream& out) {
  std::string error;
  std::unique_ptr<engine::SceneFile> file = engine::SceneFile::read(path, error);
  if (!file) {
    out << path << ": unreadable: " << error << "\n";
    return Result::Unreadable;
  }
  // An engine must already exist, because the objects are built into its template scene. Without
  // one the file is reported as unreadable, even though it was read.
  engine::Engine* e = engine::Engine::current();
  if (!e) {
    out << path << ": no engine\n";
    return Result::Unreadable;
  }
  engine::SceneLoadResult built = file->build(e->templateScene());
  // A file that builds without error but has no root objects also counts as unreadable.
  if (!built.ok() || built.roots.empty()) {
    out << path << ": unreadable: " << built.error << "\n";
    return Result::Unreadable;
  }
  out << path << "\n";
  Result worst = Result::Ok;
  for (engine::GameObject* root : built.roots) {
    const Result r = checkObject(*root, out);
    // A refused value outranks everything else, and otherwise the first failure is kept. Roots
    // giving NotAnAircraft, RefusedValue and Ok end as RefusedValue.
    if (r == Result::RefusedValue || (r != Result::Ok && worst == Result::Ok)) worst = r;
  }
  return worst;
}

}  // namespace rigcheck
