/*
 * Plays a recorded input timeline into the engine's input system, one frame per call of feed. Each
 * call first lifts the fingers of earlier clicks, then plays the entries that have come due,
 * looking up named targets on the screen as it goes. The list of fingers down is shared by touches
 * and clicks, so that a click can pick an id not in use.
 */
#include "game/bot/InputPlayer.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"
#include "game/bot/ScreenTarget.h"

namespace bot {

InputPlayer::InputPlayer(engine::Engine& engine, InputTimeline timeline)
    : engine_(engine), timeline_(std::move(timeline)), controls_(engine) {
  // Both sides must be positive, otherwise the screen keeps the size it has.
  if (timeline_.screenWidth > 0 && timeline_.screenHeight > 0)
    engine.service<engine::InputSystem>().setScreenSize(timeline_.screenWidth,
                                                        timeline_.screenHeight);
}

// A click in the last entry still owes its release, so feed is needed for one more frame after the
// entries run out.
bool InputPlayer::done() const {
  return next_ >= timeline_.entries.size() && clickReleases_.empty();
}

// If 32 is still down from another click, the next one gets 33.
int InputPlayer::freeFinger() const {
  // Above the ids a file may name, so a click never takes over one of the file's fingers.
  int id = 32;
  while (std::find(fingersDown_.begin(), fingersDown_.end(), id) != fingersDown_.end()) ++id;
  return id;
}

// A given position wins over a name. Names are resolved when the entry plays, so the target must
// be findable in that frame.
bool InputPlayer::pointOf(const TimelineEntry& e, engine::Vector2& out, std::string& error) {
  if (e.at) {
    out = *e.at;
    return true;
  }
  std::string why;
  auto c = ScreenTarget::centre(engine_, e.on, &why);
  if (!c) {
    error = fmt::format("{}: {}", timeline_.where(e), why);
    return false;
  }
  out = *c;
  return true;
}

bool InputPlayer::feed(std::string& error) {
  ++frame_;
  auto& input = engine_.service<engine::InputSystem>();
  // A click's finger lifts one frame after it came down, so the press and the release fall in
  // different frames as they do under a real finger.
  for (auto it = clickReleases_.begin(); it != clickReleases_.end();) {
    // A click played in frame 10 is stored with 11 and lifts in that feed, before new entries
    // play, which frees its id for them.
    if (it->first <= frame_) {
      input.touchEnd(it->second);
      std::erase(fingersDown_, it->second);
      it = clickReleases_.erase(it);
    } else {
      ++it;
    }
  }
  // Entries must be in frame order, since a later one at the front holds back those behind it.
  // Overdue entries are caught up in one call. A failed entry is not stepped over, so another feed
  // would try it again.
  while (next_ < timeline_.entries.size() && timeline_.entries[next_].frame <= frame_) {
    if (!play(timeline_.entries[next_], error)) return false;
    ++next_;
  }
  return true;
}

bool InputPlayer::play(const TimelineEntry& e, std::string& error) {
  auto& input = engine_.service<engine::InputSystem>();
  engine::Vector2 p{0};
  switch (e.type) {
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      input.setKey(engine::keyFromName(e.key), e.type == InputEventType::KeyDown);
      return true;
    case InputEventType::MouseMove:
      if (!pointOf(e, p, error)) return false;
      input.setMousePosition(p);
      return true;
    case InputEventType::MouseDown:
    case InputEventType::MouseUp:
      // With neither position nor name, the button acts wherever the pointer already is.
      if (e.at || !e.on.empty()) {
        if (!pointOf(e, p, error)) return false;
        input.setMousePosition(p);
      }
      input.setMouseButton(e.mouseButton, e.type == InputEventType::MouseDown);
      return true;
    case InputEventType::Scroll:
      input.addMouseScroll(e.delta);
      return true;
    case InputEventType::TouchBegin:
      if (!pointOf(e, p, error)) return false;
      input.touchBegin(e.finger, p);
      fingersDown_.push_back(e.finger);
      return true;
    case InputEventType::TouchMove:
      if (!pointOf(e, p, error)) return false;
      input.touchMove(e.finger, p);
      return true;
    case InputEventType::TouchEnd:
      input.touchEnd(e.finger);
      // Forgetting the id here makes it free again for freeFinger.
      std::erase(fingersDown_, e.finger);
      return true;
    case InputEventType::Axis:
      controls_.setAxis(e.name, e.value);
      return true;
    case InputEventType::ButtonDown:
    case InputEventType::ButtonUp:
      controls_.setButton(e.name, e.type == InputEventType::ButtonDown);
      return true;
    case InputEventType::Click: {
      // Resolved before a finger is taken, so a missing target leaves nothing pressed.
      if (!pointOf(e, p, error)) return false;
      const int finger = freeFinger();
      input.touchBegin(finger, p);
      fingersDown_.push_back(finger);
      clickReleases_.emplace_back(frame_ + 1, finger);
      return true;
    }
  }
  return true;
}

}  // namespace bot
