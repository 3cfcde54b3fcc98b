#pragma once
// A timeline of what a player does, read from or written to a JSON file: at a frame (or a time)
// a key goes down or up, the mouse moves or clicks, a finger touches, moves or lifts at a screen
// point or on a named UI object, a virtual axis takes a value, a virtual button is pressed, a
// named on-screen button is clicked. Screen points are pixels with the origin at the bottom
// left, as the input system reports them.
//
//   { "frameTime": 0.0166667,
//     "screen": [1280, 720],
//     "declare": { "axes": ["Left Trigger"], "buttons": ["pad a"] },
//     "events": [ { "frame": 1,   "type": "keyDown", "key": "w" },
//                 { "time": 0.5,  "type": "keyUp",   "key": "w" },
//                 { "frame": 40,  "type": "touchBegin", "finger": 0, "on": "FireButton" },
//                 { "frame": 41,  "type": "touchEnd",   "finger": 0 },
//                 { "frame": 50,  "type": "axis", "name": "Horizontal", "value": 0.5 },
//                 { "frame": 60,  "type": "click", "on": "PlayButton" } ] }
//
// A bare array of events is read as "events". An entry at frame N is fed just before frame N
// (1-based) latches its input; an entry at time t before the first frame that starts at or
// after t on a clock of `frameTime` steps. "declare" names the virtual axes and buttons the file
// itself publishes, as a game pad does; every other axis or button name must be one the game
// knows when the run starts. "screen" is the screen size in pixels the points were taken on;
// a player sets it, so canvases lay out as they did when the file was made.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class InputSystem;
}

namespace bot {

enum class InputEventType {
  KeyDown,
  KeyUp,
  MouseMove,
  MouseDown,
  MouseUp,
  Scroll,
  TouchBegin,
  TouchMove,
  TouchEnd,
  Axis,
  ButtonDown,
  ButtonUp,
  Click
};

// The file's spelling of a type ("keyDown", "touchBegin", ...).
std::string_view inputEventTypeName(InputEventType type);

struct TimelineEntry {
  InputEventType type = InputEventType::KeyDown;
  int frame = 1;                      // the frame whose input latch first sees it
  std::optional<double> time;         // when the file gave a time instead of a frame
  std::string key;                    // keyDown, keyUp
  int mouseButton = 0;                // mouseDown, mouseUp: 0 left, 1 right, 2 middle
  int finger = 0;                     // touches
  std::optional<engine::Vector2> at;  // a screen point in pixels
  std::string on;                     // a UI object by name: touches, mouse buttons, click
  std::string name;                   // axis, buttonDown, buttonUp
  float value = 0;                    // axis
  engine::Vector2 delta{0};           // scroll
  int index = 0;                      // position in the file's list, for messages
};

class InputTimeline {
 public:
  static constexpr float kDefaultFrameTime = 1.0f / 60.0f;

  std::string file;  // where it came from, for messages ("" when built in code)
  float frameTime = kDefaultFrameTime;
  int screenWidth = 0, screenHeight = 0;  // 0: as the game has it
  std::vector<std::string> declaredAxes;
  std::vector<std::string> declaredButtons;
  std::vector<TimelineEntry> entries;

  // Reads a timeline; on any fault returns nothing and sets `error` to one line naming `file`
  // and the entry ("walk.json: events[3]: unknown key \"wq\"").
  static std::optional<InputTimeline> parse(std::string_view text, const std::string& file,
                                            std::string& error);
  static std::optional<InputTimeline> load(const std::string& path, std::string& error);

  // Checks that every axis and button name is known to `input` (its input-manager axes and
  // buttons and the virtual controls registered now) or declared by the file. Run once the
  // start scene is up, before the first frame.
  bool checkNames(const engine::InputSystem& input, std::string& error) const;

  // The last frame any entry is due (0 when empty).
  int lastFrame() const { return entries.empty() ? 0 : entries.back().frame; }

  // The file form: frames only, declarations when present.
  std::string toJson() const;
  bool save(const std::string& path, std::string& error) const;

  // "file: events[i]" for messages about an entry.
  std::string where(const TimelineEntry& entry) const;
};

}  // namespace bot
