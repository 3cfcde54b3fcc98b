/*
 * Reads, checks and writes input timelines as JSON. parse() takes the header first, because
 * placing an event given by time needs frameTime, then passes each event through readEntry() and
 * checks its order and finger state against the events before it. The reading helpers throw a
 * Fault on a bad value, and parse() turns that into one line of error text. checkNames() is a
 * separate step, since axis and button names can only be judged against a live input system.
 * toJson() and save() write entries back by frame number.
 */
#include "game/bot/InputTimeline.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

namespace bot {
namespace {

using nlohmann::json;

// Used in both directions: readEntry() searches it by name, inputEventTypeName() by type. A type
// added here needs a row in allowedFields() too, since readEntry() looks that up with at(), which
// throws on a missing key.
constexpr std::pair<InputEventType, std::string_view> kTypeNames[] = {
    {InputEventType::KeyDown, "keyDown"},       {InputEventType::KeyUp, "keyUp"},
    {InputEventType::MouseMove, "mouseMove"},   {InputEventType::MouseDown, "mouseDown"},
    {InputEventType::MouseUp, "mouseUp"},       {InputEventType::Scroll, "scroll"},
    {InputEventType::TouchBegin, "touchBegin"}, {InputEventType::TouchMove, "touchMove"},
    {InputEventType::TouchEnd, "touchEnd"},     {InputEventType::Axis, "axis"},
    {InputEventType::ButtonDown, "buttonDown"}, {InputEventType::ButtonUp, "buttonUp"},
    {InputEventType::Click, "click"},
};

// Frames past this are a typo, not a plan: a day of play at 60 frames a second is 5 million.
constexpr double kMaxFrame = 1e9;
// A number of pixels off any screen by this much is a typo too.
constexpr float kMaxPixels = 1e6f;
// Finger ids in a file therefore run from 0 to 31.
constexpr int kMaxFingers = 32;

// The fields each type takes besides "frame"/"time" and "type"; a field not listed is an error,
// so a misspelt one is never silently ignored.
const std::map<InputEventType, std::set<std::string>>& allowedFields() {
  // Built on the first call and shared afterwards. The sets are sorted, so nameList() prints the
  // fields alphabetically.
  static const std::map<InputEventType, std::set<std::string>> fields = {
      {InputEventType::KeyDown, {"key"}},
      {InputEventType::KeyUp, {"key"}},
      {InputEventType::MouseMove, {"at", "on"}},
      {InputEventType::MouseDown, {"button", "at", "on"}},
      {InputEventType::MouseUp, {"button", "at", "on"}},
      {InputEventType::Scroll, {"delta"}},
      {InputEventType::TouchBegin, {"finger", "at", "on"}},
      {InputEventType::TouchMove, {"finger", "at", "on"}},
      {InputEventType::TouchEnd, {"finger"}},
      {InputEventType::Axis, {"name", "value"}},
      {InputEventType::ButtonDown, {"name"}},
      {InputEventType::ButtonUp, {"name"}},
      {InputEventType::Click, {"on"}},
  };
  return fields;
}

// Carries the bare message; parse() adds the file and the part being read. It does not derive from
// std::exception, so the helpers that throw it must run inside a try block that names Fault, as
// parse() does.
struct Fault {
  std::string message;
};

// Being noreturn, it lets the code after a failed check rely on the value being good, as the
// dereference in readEntry()'s required() does.
[[noreturn]] void fail(std::string message) {
  throw Fault{std::move(message)};
}

std::string nameList(const std::set<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "\"" : ", \"") + n + "\"";
  return out;
}

// Never returns an empty string, which lets entries use an empty "on" to mean that none was given.
std::string text(const json& j, const char* field) {
  if (!j.is_string()) fail(fmt::format("\"{}\" must be a string", field));
  std::string s = j.get<std::string>();
  if (s.empty()) fail(fmt::format("\"{}\" is empty", field));
  return s;
}

// The limit holds for both signs and is checked as a double before narrowing, so 1e300 is refused
// rather than turned into an infinite float.
float number(const json& j, const char* field, float limit) {
  if (!j.is_number()) fail(fmt::format("\"{}\" must be a number", field));
  const double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > limit)
    fail(fmt::format("\"{}\" is out of range ({})", field, v));
  return static_cast<float>(v);
}

// A value written as 3.0 is refused, because the parser stores it as a float. The range check runs
// on the wide value, so 4294967297 is reported instead of wrapping to 1.
int whole(const json& j, const char* field, int lo, int hi) {
  if (!j.is_number_integer()) fail(fmt::format("\"{}\" must be a whole number", field));
  const long long v = j.get<long long>();
  if (v < lo || v > hi) fail(fmt::format("\"{}\" must be {} to {}, not {}", field, lo, hi, v));
  return static_cast<int>(v);
}

// Serves both "at" and "delta", so scroll amounts share the pixel limit. Negative coordinates are
// accepted.
engine::Vector2 point(const json& j, const char* field) {
  if (!j.is_array() || j.size() != 2)
    fail(fmt::format("\"{}\" must be a pair of numbers [x, y]", field));
  return {number(j[0], field, kMaxPixels), number(j[1], field, kMaxPixels)};
}

// Judges one event by itself; its index, its order in time and the finger state depend on other
// events and are left to parse(). frameTime must be above 0, because a time is divided by it.
TimelineEntry readEntry(const json& e, float frameTime) {
  if (!e.is_object()) fail("an event must be an object");
  TimelineEntry out;
  auto typeIt = e.find("type");
  if (typeIt == e.end()) fail("no \"type\"");
  const std::string typeName = text(*typeIt, "type");
  auto named = std::find_if(std::begin(kTypeNames), std::end(kTypeNames),
                            [&](const auto& p) { return p.second == typeName; });
  if (named == std::end(kTypeNames)) fail(fmt::format("unknown type \"{}\"", typeName));
  out.type = named->first;

  const auto& allowed = allowedFields().at(out.type);
  // Runs before the required fields are looked up, so a misspelt "keey" is reported by name rather
  // than as a missing "key".
  for (const auto& [field, value] : e.items()) {
    if (field == "type" || field == "frame" || field == "time" || allowed.contains(field)) continue;
    fail(fmt::format("\"{}\" takes no field \"{}\" (it takes {})", typeName, field,
                     nameList(allowed)));
  }

  const bool hasFrame = e.contains("frame"), hasTime = e.contains("time");
  // Equal flags mean either both or neither was given, and both cases are refused.
  if (hasFrame == hasTime) fail("needs exactly one of \"frame\" and \"time\"");
  if (hasFrame) {
    out.frame = whole(e["frame"], "frame", 1, static_cast<int>(kMaxFrame));
  } else {
    // The frame cap expressed in seconds at 60 frames a second, about 16.7 million.
    const double t = number(e["time"], "time", static_cast<float>(kMaxFrame / 60));
    if (t < 0) fail(fmt::format("\"time\" must not be negative ({})", t));
    // The time is kept beside the computed frame because parse() orders events by it. At 60 Hz,
    // time 0 gives frame 1, and 0.51 s is 30.6 frames, rounded up to 31, so frame 32.
    out.time = t;
    // Frame N starts at (N - 1) frame times; the tolerance keeps 0.5 s on frame 31 at 60 Hz.
    out.frame = 1 + static_cast<int>(std::ceil(t / frameTime - 1e-4));
  }

  // Returns a reference into the event's own JSON, not a copy.
  auto required = [&](const char* field) -> const json& {
    auto it = e.find(field);
    if (it == e.end()) fail(fmt::format("\"{}\" needs \"{}\"", typeName, field));
    return *it;
  };
  if (e.contains("at") && e.contains("on")) fail("give \"at\" or \"on\", not both");
  if (e.contains("at")) out.at = point(e["at"], "at");
  if (e.contains("on")) out.on = text(e["on"], "on");
  // Left out, the finger stays 0, so a single-finger file need not name it.
  if (e.contains("finger")) out.finger = whole(e["finger"], "finger", 0, kMaxFingers - 1);

  switch (out.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      out.key = text(required("key"), "key");
      // Key names can be settled while reading, unlike axis and button names, which wait for
      // checkNames().
      if (engine::keyFromName(out.key) == engine::KeyCode::None)
        fail(fmt::format("unknown key \"{}\"", out.key));
      break;
    case InputEventType::MouseMove:
    case InputEventType::TouchBegin:
    case InputEventType::TouchMove:
      if (!out.at && out.on.empty()) fail(fmt::format("\"{}\" needs \"at\" or \"on\"", typeName));
      break;
    // A position is optional here, unlike for the moves above, and a missing "button" means 0.
    case InputEventType::MouseDown:
    case InputEventType::MouseUp:
      if (e.contains("button"))
        out.mouseButton = whole(e["button"], "button", 0, engine::kMouseButtonCount - 1);
      break;
    case InputEventType::Scroll:
      out.delta = point(required("delta"), "delta");
      break;
    case InputEventType::TouchEnd:
      break;
    case InputEventType::Axis:
      out.name = text(required("name"), "name");
      out.value = number(required("value"), "value", 1e6f);
      break;
    case InputEventType::ButtonDown:
    case InputEventType::ButtonUp:
      out.name = text(required("name"), "name");
      break;
    case InputEventType::Click:
      // Already read above if present; asking again is what makes it mandatory for a click.
      out.on = text(required("on"), "on");
      break;
  }
  return out;
}

// An empty list is accepted, an empty name is not. Errors carry the list's field name, without the
// position in the list.
std::vector<std::string> nameArray(const json& j, const char* field) {
  if (!j.is_array()) fail(fmt::format("\"{}\" must be a list of names", field));
  std::vector<std::string> out;
  for (const auto& n : j) out.push_back(text(n, field));
  return out;
}

}  // namespace

std::string_view inputEventTypeName(InputEventType type) {
  for (const auto& [t, name] : kTypeNames)
    if (t == type) return name;
  return "?";
}

// Gives, for example, "walk.json: events[3] (keyDown at frame 40)", with the index counted from 0.
std::string InputTimeline::where(const TimelineEntry& entry) const {
  return fmt::format("{}: events[{}] ({} at frame {})", file.empty() ? "<input>" : file,
                     entry.index, inputEventTypeName(entry.type), entry.frame);
}

std::optional<InputTimeline> InputTimeline::parse(std::string_view source, const std::string& file,
                                                  std::string& error) {
  const std::string name = file.empty() ? "<input>" : file;
  json doc;
  try {
    doc = json::parse(source.begin(), source.end());
  } catch (const json::parse_error& e) {
    // The library's own prefix ("[json.exception.parse_error.101] ") says nothing to a reader.
    std::string what = e.what();
    if (auto close = what.find("] "); what.rfind("[json.", 0) == 0 && close != std::string::npos)
      what.erase(0, close + 2);
    error = fmt::format("{}: not JSON: {}", name, what);
    return std::nullopt;
  }

  InputTimeline out;
  out.file = file;
  std::string at;  // the part being read, for messages
  try {
    // A bare array is its own event list; for an object the pointer moves to "events" below. It
    // points into doc, which must stay alive through the loop.
    const json* events = &doc;
    if (doc.is_object()) {
      for (const auto& [field, value] : doc.items())
        if (field != "frameTime" && field != "screen" && field != "declare" && field != "events")
          fail(
              fmt::format("unknown field \"{}\" (a timeline has \"frameTime\", \"screen\", "
                          "\"declare\" and \"events\")",
                          field));
      // Has to be settled before the events, because readEntry() converts times with it.
      if (doc.contains("frameTime")) {
        at = "frameTime";
        out.frameTime = number(doc["frameTime"], "frameTime", 10.0f);
        if (out.frameTime <= 0) fail("\"frameTime\" must be above 0");
      }
      if (doc.contains("screen")) {
        at = "screen";
        const json& size = doc["screen"];
        if (!size.is_array() || size.size() != 2)
          fail("\"screen\" must be [width, height] in pixels");
        out.screenWidth = whole(size[0], "screen", 1, 16384);
        out.screenHeight = whole(size[1], "screen", 1, 16384);
      }
      if (doc.contains("declare")) {
        at = "declare";
        const json& d = doc["declare"];
        if (!d.is_object()) fail("\"declare\" must be an object of \"axes\" and \"buttons\"");
        for (const auto& [field, value] : d.items()) {
          if (field == "axes")
            out.declaredAxes = nameArray(value, "axes");
          else if (field == "buttons")
            out.declaredButtons = nameArray(value, "buttons");
          else
            fail(fmt::format("unknown field \"{}\" (declare \"axes\" or \"buttons\")", field));
        }
      }
      // Cleared so that a missing "events" is not blamed on the header part read last.
      at.clear();
      if (!doc.contains("events")) fail("no \"events\" list");
      events = &doc["events"];
    }
    if (!events->is_array()) fail("the events must be a list");

    double lastMoment = 0;
    int lastIndex = -1;
    std::set<int> fingersDown;
    for (size_t i = 0; i < events->size(); ++i) {
      at = fmt::format("events[{}]", i);
      TimelineEntry entry = readEntry((*events)[i], out.frameTime);
      entry.index = static_cast<int>(i);
      // Compared on one clock, so frames and times may be mixed.
      const double moment = entry.time ? *entry.time : (entry.frame - 1) * double(out.frameTime);
      // Equal moments pass, so several events may share a frame. At the default frame time, time
      // 0.5 followed by frame 31 (about 0.50000003 s) is fine, while frame 30 (about 0.483 s) goes
      // back. A lastIndex of 0 or more also guarantees that out.entries has a last entry for the
      // message.
      if (lastIndex >= 0 && moment + 1e-9 < lastMoment)
        fail(fmt::format(
            "goes back in time: {} comes after events[{}] at {}",
            entry.time ? fmt::format("time {}", *entry.time) : fmt::format("frame {}", entry.frame),
            lastIndex,
            out.entries.back().time ? fmt::format("time {}", *out.entries.back().time)
                                    : fmt::format("frame {}", out.entries.back().frame)));
      lastMoment = moment;
      lastIndex = static_cast<int>(i);
      switch (entry.type) {
        case InputEventType::TouchBegin:
          // insert() reports false when the finger is already in the set. A finger still down
          // after the last event is accepted.
          if (!fingersDown.insert(entry.finger).second)
            fail(fmt::format("finger {} is already down", entry.finger));
          break;
        case InputEventType::TouchMove:
          if (!fingersDown.contains(entry.finger))
            fail(fmt::format("finger {} is not down", entry.finger));
          break;
        case InputEventType::TouchEnd:
          if (fingersDown.erase(entry.finger) == 0)
            fail(fmt::format("finger {} is not down", entry.finger));
          break;
        // Keys, mouse buttons and virtual buttons are not paired up; only touches need a begin
        // before a move or an end.
        default:
          break;
      }
      // Moves the entry out, so the checks above have to come first.
      out.entries.push_back(std::move(entry));
    }
  } catch (const Fault& f) {
    error = at.empty() ? fmt::format("{}: {}", name, f.message)
                       : fmt::format("{}: {}: {}", name, at, f.message);
    return std::nullopt;
  } catch (const json::exception& e) {
    // Errors raised by the JSON library while values are read end up here, still with the part
    // that was being read.
    error = fmt::format("{}: {}: {}", name, at.empty() ? "timeline" : at, e.what());
    return std::nullopt;
  }
  return out;
}

std::optional<InputTimeline> InputTimeline::load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = fmt::format("{}: cannot read the file", path);
    return std::nullopt;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // The path doubles as the name that messages and where() show.
  return parse(buffer.str(), path, error);
}

// Stops at the first unknown name. An axis passes if the input manager, the virtual controls or
// the file's declared axes know it; axes and buttons are declared in separate lists, and one does
// not vouch for the other.
bool InputTimeline::checkNames(const engine::InputSystem& input, std::string& error) const {
  const auto& v = input.virtualInput();
  auto declared = [](const std::vector<std::string>& list, const std::string& n) {
    return std::find(list.begin(), list.end(), n) != list.end();
  };
  for (const TimelineEntry& e : entries) {
    if (e.type == InputEventType::Axis && !input.hasAxis(e.name) && !v.axisExists(e.name) &&
        !declared(declaredAxes, e.name)) {
      error = fmt::format("{}: unknown axis \"{}\"", where(e), e.name);
      return false;
    }
    // A button may also go by the name of an input-manager axis, hence hasAxis() here too.
    if ((e.type == InputEventType::ButtonDown || e.type == InputEventType::ButtonUp) &&
        !input.hasAxis(e.name) && !v.buttonExists(e.name) && !declared(declaredButtons, e.name)) {
      error = fmt::format("{}: unknown button \"{}\"", where(e), e.name);
      return false;
    }
  }
  return true;
}

// The outer layout is put together by hand and each value is dumped by the library. The ordered
// JSON type keeps fields in the order they are set, so each event starts with its frame and type.
std::string InputTimeline::toJson() const {
  using ordered = nlohmann::ordered_json;
  // The shortest decimal that reads back as the same float: 0.6, not 0.6000000238418579.
  auto num = [](float v) { return std::stod(fmt::format("{}", v)); };
  auto pair = [&](const engine::Vector2& p) { return ordered::array({num(p.x), num(p.y)}); };
  std::string out = "{\n  \"frameTime\": " + ordered(num(frameTime)).dump();
  // Left out while the size is unknown, because parse() refuses a side below 1.
  if (screenWidth > 0 && screenHeight > 0)
    out += ",\n  \"screen\": " + ordered::array({screenWidth, screenHeight}).dump();
  if (!declaredAxes.empty() || !declaredButtons.empty()) {
    ordered d = ordered::object();
    if (!declaredAxes.empty()) d["axes"] = declaredAxes;
    if (!declaredButtons.empty()) d["buttons"] = declaredButtons;
    out += ",\n  \"declare\": " + d.dump();
  }
  out += ",\n  \"events\": [";
  for (size_t i = 0; i < entries.size(); ++i) {
    const TimelineEntry& e = entries[i];
    ordered j;
    // An event read by time is written by its computed frame: 0.5 s at 60 Hz comes back as frame
    // 31.
    j["frame"] = e.frame;
    j["type"] = std::string(inputEventTypeName(e.type));
    switch (e.type) {
      case InputEventType::KeyDown:
      case InputEventType::KeyUp:
        j["key"] = e.key;
        break;
      case InputEventType::MouseDown:
      case InputEventType::MouseUp:
        j["button"] = e.mouseButton;
        break;
      case InputEventType::Scroll:
        j["delta"] = pair(e.delta);
        break;
      case InputEventType::TouchBegin:
      case InputEventType::TouchMove:
      case InputEventType::TouchEnd:
        j["finger"] = e.finger;
        break;
      case InputEventType::Axis:
        j["name"] = e.name;
        j["value"] = num(e.value);
        break;
      case InputEventType::ButtonDown:
      case InputEventType::ButtonUp:
        j["name"] = e.name;
        break;
      // These have no fields of their own; their target is written after the switch, as for the
      // other types.
      case InputEventType::Click:
      case InputEventType::MouseMove:
        break;
    }
    if (e.at) j["at"] = pair(*e.at);
    if (!e.on.empty()) j["on"] = e.on;
    // One event per line keeps a recording readable and diffable.
    out += (i ? ",\n    " : "\n    ") + j.dump();
  }
  // An empty list closes on its own line as "events": [], with no blank line inside.
  out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

bool InputTimeline::save(const std::string& path, std::string& error) const {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = fmt::format("{}: cannot write the file", path);
    return false;
  }
  out << toJson();
  // Closing flushes the buffer, so a failure such as a full disk shows in the stream state before
  // it is tested.
  out.close();
  if (!out) {
    error = fmt::format("{}: writing failed", path);
    return false;
  }
  return true;
}

}  // namespace bot
