/*
 * Maps key codes to binding names and back through one table indexed by the code's numeric value.
 * keyFromName searches the table and keyName indexes it directly, so both depend on the table
 * following the enumeration's order.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace engine {
namespace {

// In the order of the enumeration.
constexpr std::array<const char*, kKeyCount> kNames = {
    "",           "a",        "b",         "c",       "d",          "e",           "f",
    "g",          "h",        "i",         "j",       "k",          "l",           "m",
    "n",          "o",        "p",         "q",       "r",          "s",           "t",
    "u",          "v",        "w",         "x",       "y",          "z",           "0",
    "1",          "2",        "3",         "4",       "5",          "6",           "7",
    "8",          "9",        "space",     "return",  "enter",      "escape",      "tab",
    "backspace",  "delete",   "insert",    "home",    "end",        "page up",     "page down",
    "left",       "right",    "up",        "down",    "left shift", "right shift", "left ctrl",
    "right ctrl", "left alt", "right alt", "f1",      "f2",         "f3",          "f4",
    "f5",         "f6",       "f7",        "f8",      "f9",         "f10",         "f11",
    "f12",        "-",        "=",         ",",       ".",          "/",           ";",
    "'",          "[",        "]",         "\\",      "`",          "mouse 0",     "mouse 1",
    "mouse 2",    "mouse 3",  "mouse 4",   "mouse 5", "mouse 6",
};
// Unlisted array elements are null, so a list that is too short fails here. The order is not
// checked: a new key needs its name at the matching position.
static_assert(kNames[kKeyCount - 1] != nullptr, "one name per key");

}  // namespace

KeyCode keyFromName(std::string_view name) {
  if (name.empty()) return KeyCode::None;
  // Skips the empty entry for None. The match is exact, so "space" finds its key but "Space" gives
  // None.
  for (size_t i = 1; i < kNames.size(); ++i)
    if (name == kNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

std::string_view keyName(KeyCode key) {
  const int i = static_cast<int>(key);
  if (i <= 0 || i >= kKeyCount) return {};
  return kNames[static_cast<size_t>(i)];
}

}  // namespace engine
