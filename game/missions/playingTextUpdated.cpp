/*
 * Reveals the first message as a typewriter effect: a routine appends letters to currentWord, and
 * each update copies that string to the text element.
 */
#include "game/missions/playingTextUpdated.h"

#include "game/missions/TypeWriter.h"

SKYWAY_REGISTER(playingTextUpdated);

void playingTextUpdated::describe(engine::Fields& f) {
  f("message", message)("currentWord", currentWord)("letterPause", letterPause)("myText", myText)(
      "i", i);
}

void playingTextUpdated::start() {
  i = 0;
  const std::string text = missions::valueOf(message, 0, "playingTextUpdated.message", log_);
  // The callback only grows currentWord and leaves drawing to update(), so an unset myText does
  // not stop the typing.
  missions::TypeWriter::Append append = [this](std::string_view letter) { currentWord += letter; };
  engine::Routine r = missions::TypeWriter::pauseThenLetter(text, letterPause, std::move(append), {});
  startRoutine(std::move(r));
}

void playingTextUpdated::update() {
  if (engine::Text* t = myText.get()) t->setText(currentWord);
}
