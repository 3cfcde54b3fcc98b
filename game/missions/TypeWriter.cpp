/*
 * Cuts a message into UTF-8 letters and feeds them to a callback from a coroutine. Both routines
 * hold the message by value, because the caller's string may be gone before the last letter.
 */
#include "game/missions/TypeWriter.h"

namespace missions {

// Needs `at` inside the text. The lead byte gives the length: C3 A9 returns 2, while C3 followed
// by 41 returns 1.
size_t TypeWriter::letterLength(std::string_view text, size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  size_t n = 1;
  if (lead >= 0xF0)
    n = 4;
  else if (lead >= 0xE0)
    n = 3;
  else if (lead >= 0xC0)
    n = 2;
  // A broken sequence is handed over byte by byte rather than swallowing what follows.
  for (size_t k = 1; k < n; ++k)
    if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
      return 1;
  return n;
}

engine::Routine TypeWriter::pauseThenLetter(std::string message, float pause, Append append,
                                            Done done) {
  for (size_t at = 0; at < message.size();) {
    co_await engine::WaitForSeconds(pause);
    const size_t n = letterLength(message, at);
    if (append) append(std::string_view(message).substr(at, n));
    at += n;
  }
  // An empty message skips the loop and gets here without a pause.
  if (done) done();
}

engine::Routine TypeWriter::letterThenFrameEnd(std::string message, Append append, Done done) {
  for (size_t at = 0; at < message.size();) {
    const size_t n = letterLength(message, at);
    if (append) append(std::string_view(message).substr(at, n));
    at += n;
    co_await engine::EndOfFrame();
  }
  if (done) done();
}

}  // namespace missions
