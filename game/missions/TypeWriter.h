#pragma once
// The typewriter the mission texts share: a routine that hands a message over one letter at a
// time (a whole UTF-8 character, never half of one). Two rhythms: a pause before each letter
// (objective texts, the phone conversation's 0.0001 s, which is one letter per frame), or a
// letter and then the end of the frame (result screens). Start it with the owner's
// startRoutine; it ends with its owner.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Routine.h"

namespace missions {

class TypeWriter {
 public:
  using Append = std::function<void(std::string_view letter)>;
  using Done = std::function<void()>;

  // Waits `pause` seconds of game time, appends a letter, and so on; then calls `done`.
  static engine::Routine pauseThenLetter(std::string message, float pause, Append append,
                                         Done done);
  // Appends a letter and waits for the end of the frame, and so on; then calls `done` (at once
  // for an empty message).
  static engine::Routine letterThenFrameEnd(std::string message, Append append, Done done);

  // The message cut into letters: each a whole UTF-8 character.
  static size_t letterLength(std::string_view text, size_t at);
};

}  // namespace missions
