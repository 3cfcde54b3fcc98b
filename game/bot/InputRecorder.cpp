/*
 * Turns live input records into timeline entries. record() copies the fields that matter for a
 * record's kind into an entry, and add() stamps it with the coming frame and appends it, or folds
 * it into the previous entry when both are moves of the same pointer in one frame. Everything
 * gathers in timeline_, which save() writes out. Frames count from the clock at construction, so
 * build the recorder just before the session's first frame.
 */
#include "game/bot/InputRecorder.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SdlInputFeeder.h"

namespace bot {

using engine::InputEventKind;

InputRecorder::InputRecorder(engine::Engine& engine, float frameTime)
    : engine_(engine), startFrame_(engine.clock().frameCount) {
  // Noted for the file and its replay; the engine's own step length is not touched here.
  timeline_.frameTime = frameTime;
}

// With startFrame_ at 100, a clock reading 100 gives frame 1 and one reading 105 gives frame 6.
int InputRecorder::comingFrame() const {
  // Records arrive between frames: the next step's latch is the first to see them.
  return static_cast<int>(engine_.clock().frameCount - startFrame_) + 1;
}

void InputRecorder::add(TimelineEntry e) {
  e.frame = comingFrame();
  e.index = static_cast<int>(timeline_.entries.size());
  // Only the last position of a move within one frame reaches the game.
  if (!timeline_.entries.empty()) {
    // Only the newest entry is compared, so a press between two moves keeps both moves and their
    // order.
    TimelineEntry& last = timeline_.entries.back();
    const bool sameMove = last.frame == e.frame && last.type == e.type &&
                          (e.type == InputEventType::MouseMove ||
                           (e.type == InputEventType::TouchMove && last.finger == e.finger));
    if (sameMove) {
      last.at = e.at;
      return;
    }
  }
  timeline_.entries.push_back(std::move(e));
}

void InputRecorder::record(const engine::InputEventRecord& r, int finger) {
  auto& input = engine_.service<engine::InputSystem>();
  // Refreshed on each record, so the file carries the size seen at the last one.
  timeline_.screenWidth = input.screenWidth();
  timeline_.screenHeight = input.screenHeight();
  TimelineEntry e;
  switch (r.kind) {
    case InputEventKind::KeyDown:
    case InputEventKind::KeyUp:
      e.type = r.kind == InputEventKind::KeyDown ? InputEventType::KeyDown : InputEventType::KeyUp;
      e.key = r.name;
      break;
    case InputEventKind::MouseMove:
      e.type = InputEventType::MouseMove;
      e.at = r.position;
      break;
    case InputEventKind::MouseDown:
    case InputEventKind::MouseUp:
      e.type =
          r.kind == InputEventKind::MouseDown ? InputEventType::MouseDown : InputEventType::MouseUp;
      e.mouseButton = r.button;
      e.at = r.position;
      break;
    case InputEventKind::MouseWheel:
      e.type = InputEventType::Scroll;
      e.delta = r.delta;
      break;
    case InputEventKind::TouchBegan:
    case InputEventKind::TouchMoved:
      e.type = r.kind == InputEventKind::TouchBegan ? InputEventType::TouchBegin
                                                    : InputEventType::TouchMove;
      e.finger = finger;
      e.at = r.position;
      break;
    // No position is stored: toJson() would write it as "at", a field the reader refuses on
    // touchEnd.
    case InputEventKind::TouchEnded:
      e.type = InputEventType::TouchEnd;
      e.finger = finger;
      break;
    case InputEventKind::AxisChanged:
      e.type = InputEventType::Axis;
      e.name = r.name;
      e.value = r.value;
      // A pad's axis the game does not define is the file's own, like the pad's.
      if (!input.hasAxis(r.name) &&
          std::find(timeline_.declaredAxes.begin(), timeline_.declaredAxes.end(), r.name) ==
              timeline_.declaredAxes.end())
        timeline_.declaredAxes.push_back(r.name);
      break;
    case InputEventKind::ButtonDown:
    case InputEventKind::ButtonUp: {
      e.type = r.kind == InputEventKind::ButtonDown ? InputEventType::ButtonDown
                                                    : InputEventType::ButtonUp;
      e.name = engine::SdlInputFeeder::padButtonName(r.name);
      // Declared once per name, without asking the input system as the axis case does.
      if (std::find(timeline_.declaredButtons.begin(), timeline_.declaredButtons.end(), e.name) ==
          timeline_.declaredButtons.end())
        timeline_.declaredButtons.push_back(e.name);
      break;
    }
    case InputEventKind::Quit:
      // Returns before add(), so closing the window leaves no entry.
      return;
  }
  add(std::move(e));
}

bool InputRecorder::save(const std::string& path, std::string& error) {
  timeline_.file = path;
  return timeline_.save(path, error);
}

}  // namespace bot
