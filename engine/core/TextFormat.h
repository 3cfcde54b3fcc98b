#pragma once
// Number and duration texts in the formats the game's screens show, written once. The rules
// follow the classic managed runtime's number formatting: midpoints round away from zero, and a
// value is first reduced to its shortest round-trip-safe digits (7 significant digits for a
// float, 15 for a double) so that 0.125f * 100 formats as people expect rather than as the
// binary value would.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class TextFormat {
 public:
  // "D" with a minimum digit count: integer(5, 2) == "05", integer(-5, 2) == "-05".
  static std::string integer(int64_t value, int minDigits);

  // "F" with a fixed count of decimals: fixed(2.5f, 1) == "2.5", fixed(1.005, 2) == "1.01".
  static std::string fixed(double value, int decimals);
  static std::string fixed(float value, int decimals);

  // A custom numeric pattern of '0' (digit always shown), '#' (digit shown when significant),
  // '.' (decimal point) and ',' between integer placeholders (thousands groups), for example
  // "00", "0", "0.0", "0.00", "#,##0". Other characters are copied as they stand. A value that
  // rounds to zero is shown without a minus sign.
  static std::string pattern(double value, std::string_view pattern);
  static std::string pattern(float value, std::string_view pattern);

  // One format specifier as written after the colon of a composite placeholder: "D2", "F1",
  // "N0" (grouped, like "#,##0"), or a custom pattern. An empty specifier gives the plain
  // shortest text of the value.
  static std::string format(double value, std::string_view formatCode);

  // Fills "{0:D2}h {1:D2}m {2:D2}s"-style placeholders with the hours, minutes and seconds
  // components of a duration ({3} is the days component). The duration is taken to the nearest
  // millisecond, then each component is truncated toward zero, so 65.4 s shows 00h 01m 05s.
  // Hours are the component below a day (0..23): 25 h shows 01h with {3} holding the 1 day.
  // A negative duration has every non-zero component negative, and "D2" keeps the minus sign in
  // front of the digits: -15 s shows "00h 00m -15s", -75 s shows "00h -01m -15s".
  static std::string formatDuration(double seconds,
                                    std::string_view pattern = "{0:D2}h {1:D2}m {2:D2}s");

  // Composite formatting over numbers: "{i}" or "{i:formatCode}", "{{" and "}}" for braces. A
  // placeholder whose index is out of range is left as written.
  static std::string composite(std::string_view pattern, const double* args, size_t count);
};

}  // namespace engine
