/*
 * Turns numbers into text by way of decimal digit strings. A value is first printed to 7 or 15
 * significant digits; rounding, padding and grouping then work on those characters, so the binary
 * tail of 0.1f does not show. format picks whole-number, fixed or pattern output from the
 * specifier's first letter, composite calls format for each valid placeholder in a text, and
 * formatDuration splits a time into four numbers for composite. No state is kept between calls.
 */
#include "engine/core/TextFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

// A decimal number as a digit string: value = 0.d1d2d3... * 10^point, without trailing zeros.
struct Digits {
  std::string d;
  // Count of digits before the decimal point: 12.5 is "125" with point 2, and 0.05 is "5" with
  // point -1.
  int point = 0;
  bool negative = false;
};

Digits toDigits(double v, int significant) {
  Digits out;
  out.negative = std::signbit(v);
  // Zero and non-finite values leave with an empty digit string, which digitAt reads as zeros.
  if (!std::isfinite(v) || v == 0) return out;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", significant - 1, std::fabs(v));
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') out.d.push_back(*p);
  const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  // The printed form has one digit before its point and this one has none, hence the plus one:
  // 12.5 prints as 1.25e+01 and gets point 2.
  out.point = exponent + 1;
  while (!out.d.empty() && out.d.back() == '0') out.d.pop_back();
  return out;
}

// Rounds to `decimals` digits after the point; a first dropped digit of 5 or more rounds up,
// which on the already-shortened digits is rounding half away from zero.
void roundDigits(Digits& x, int decimals) {
  // Number of leading digits that survive: 123.45 is "12345" with point 3, so one decimal keeps 4
  // digits, drops the '5' and gives 123.5.
  const int keep = x.point + decimals;
  // The first dropped digit is one of the zeros before d, so the value rounds to zero: 0.004 has
  // point -2, and one decimal gives keep -1.
  if (keep < 0) {
    x.d.clear();
    return;
  }
  if (static_cast<size_t>(keep) >= x.d.size()) return;
  const bool up = x.d[static_cast<size_t>(keep)] >= '5';
  x.d.resize(static_cast<size_t>(keep));
  if (up) {
    // With keep 0 the loop does not run and the carry becomes the whole number: 0.6 without
    // decimals turns into "1" with point 1.
    int i = keep - 1;
    for (; i >= 0; --i) {
      char& c = x.d[static_cast<size_t>(i)];
      if (c == '9') {
        c = '0';
      } else {
        ++c;
        break;
      }
    }
    // The carry ran past the first digit: 9.96 at one decimal goes from "99" to "00", then to
    // "100" with point 2, which is 10.
    if (i < 0) {
      x.d.insert(x.d.begin(), '1');
      ++x.point;
    }
  }
  while (!x.d.empty() && x.d.back() == '0') x.d.pop_back();
}

char digitAt(const Digits& x, int index) {
  return index >= 0 && static_cast<size_t>(index) < x.d.size() ? x.d[static_cast<size_t>(index)]
                                                               : '0';
}

// Gives an empty string for values below 1, so each caller decides whether a leading 0 is shown.
// Trimmed zeros come back: "12" with point 4 gives "1200".
std::string integerDigits(const Digits& x) {
  std::string s;
  for (int i = 0; i < x.point; ++i) s.push_back(digitAt(x, i));
  return s;
}

// Inserts from the right, so positions still to come do not shift; i > 0 keeps "123456" from
// getting a leading comma.
void group(std::string& digits) {
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
    digits.insert(digits.begin() + i, ',');
}

struct Pattern {
  std::string prefix, suffix;
  int minInt = 0;
  int minFrac = 0, maxFrac = 0;
  bool grouping = false;
  bool point = false;
};

// Text before the first and after the last placeholder character is literal; the rest is counted.
// "#,##0.0#" gives minInt 1, minFrac 1, maxFrac 2 and grouping.
Pattern parsePattern(std::string_view p) {
  Pattern out;
  size_t first = p.find_first_of("0#.,");
  if (first == std::string_view::npos) {
    out.prefix = std::string(p);
    return out;
  }
  size_t last = p.find_last_of("0#.,");
  out.prefix = std::string(p.substr(0, first));
  out.suffix = std::string(p.substr(last + 1));
  bool inFraction = false;
  bool seenPlaceholder = false;
  for (size_t i = first; i <= last; ++i) {
    const char c = p[i];
    if (c == '.') {
      if (!inFraction) {
        inFraction = true;
        out.point = true;
      }
    } else if (c == ',') {
      if (!inFraction && seenPlaceholder) out.grouping = true;
    } else if (c == '0' || c == '#') {
      seenPlaceholder = true;
      if (inFraction) {
        ++out.maxFrac;
        // A '0' also forces the decimals before it, so ".#0" needs two.
        if (c == '0') out.minFrac = out.maxFrac;
      } else if (c == '0') {
        ++out.minInt;
      }
    }
  }
  return out;
}

std::string applyPattern(Digits x, std::string_view text) {
  const Pattern p = parsePattern(text);
  roundDigits(x, p.maxFrac);
  std::string whole = integerDigits(x);
  if (static_cast<int>(whole.size()) < p.minInt)
    whole.insert(0, static_cast<size_t>(p.minInt) - whole.size(), '0');
  // Grouping comes after padding so that padded zeros are grouped too: 12 in "0,000" gives
  // "0,012".
  if (p.grouping) group(whole);
  std::string fraction;
  for (int j = 0; j < p.maxFrac; ++j) fraction.push_back(digitAt(x, x.point + j));
  while (static_cast<int>(fraction.size()) > p.minFrac && fraction.back() == '0')
    fraction.pop_back();
  std::string out = p.prefix;
  // Tested after rounding, when no digits left means zero: -0.04 in "0.0" gives "0.0".
  if (x.negative && !x.d.empty()) out.push_back('-');
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  out += p.suffix;
  return out;
}

std::string applyFixed(Digits x, int decimals) {
  if (decimals < 0) decimals = 0;
  roundDigits(x, decimals);
  std::string whole = integerDigits(x);
  if (whole.empty()) whole.push_back('0');
  std::string out;
  if (x.negative && !x.d.empty()) out.push_back('-');
  out += whole;
  if (decimals > 0) {
    out.push_back('.');
    for (int j = 0; j < decimals; ++j) out.push_back(digitAt(x, x.point + j));
  }
  return out;
}

// A bare letter gives the fallback. Anything but digits after the letter gives -1, which makes
// format treat the whole code as a custom pattern.
int formatDigits(std::string_view formatCode, int fallback) {
  if (formatCode.size() <= 1) return fallback;
  int n = 0;
  for (char c : formatCode.substr(1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

std::string shortest(double v) {
  // Whole numbers below 1e15 print as integers, which avoids an exponent and drops the sign of
  // negative zero.
  if (v == std::floor(v) && std::fabs(v) < 1e15) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
    return buf;
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

std::string TextFormat::integer(int64_t value, int minDigits) {
  const bool negative = value < 0;
  // Negating as unsigned also works for the lowest int64_t, whose magnitude does not fit in the
  // signed type.
  uint64_t magnitude =
      negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < minDigits)
    digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return negative ? "-" + digits : digits;
}

std::string TextFormat::fixed(double value, int decimals) {
  return applyFixed(toDigits(value, 15), decimals);
}
std::string TextFormat::fixed(float value, int decimals) {
  return applyFixed(toDigits(value, 7), decimals);
}

std::string TextFormat::pattern(double value, std::string_view text) {
  return applyPattern(toDigits(value, 15), text);
}
std::string TextFormat::pattern(float value, std::string_view text) {
  return applyPattern(toDigits(value, 7), text);
}

std::string TextFormat::format(double value, std::string_view formatCode) {
  if (formatCode.empty()) return shortest(value);
  const char kind = formatCode[0];
  if (kind == 'D' || kind == 'd') {
    const int n = formatDigits(formatCode, 1);
    // The cast drops the fraction without rounding: 7.9 with "D2" gives "07".
    if (n >= 0) return integer(static_cast<int64_t>(value), n);
  } else if (kind == 'F' || kind == 'f') {
    const int n = formatDigits(formatCode, 2);
    if (n >= 0) return fixed(value, n);
  } else if (kind == 'N' || kind == 'n') {
    const int n = formatDigits(formatCode, 2);
    if (n >= 0)
      return pattern(value, n > 0 ? "#,##0." + std::string(static_cast<size_t>(n), '0')
                                  : std::string("#,##0"));
  }
  return pattern(value, formatCode);
}

std::string TextFormat::composite(std::string_view p, const double* args, size_t count) {
  std::string out;
  for (size_t i = 0; i < p.size(); ++i) {
    const char c = p[i];
    if (c == '{' && i + 1 < p.size() && p[i + 1] == '{') {
      out.push_back('{');
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < p.size() && p[i + 1] == '}') {
      out.push_back('}');
      ++i;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      continue;
    }
    const size_t close = p.find('}', i);
    if (close == std::string_view::npos) {
      out.append(p.substr(i));
      break;
    }
    std::string_view inside = p.substr(i + 1, close - i - 1);
    std::string_view formatCode;
    if (size_t colon = inside.find(':'); colon != std::string_view::npos) {
      formatCode = inside.substr(colon + 1);
      inside = inside.substr(0, colon);
    }
    size_t index = 0;
    bool valid = !inside.empty();
    for (char d : inside) {
      if (d < '0' || d > '9')
        valid = false;
      else
        index = index * 10 + static_cast<size_t>(d - '0');
    }
    // A name, an empty index or one past the arguments puts the placeholder back with its braces.
    if (valid && index < count)
      out += format(args[index], formatCode);
    else
      out.append(p.substr(i, close - i + 1));
    i = close;
  }
  return out;
}

std::string TextFormat::formatDuration(double seconds, std::string_view p) {
  if (!std::isfinite(seconds)) seconds = 0;
  // Nearest millisecond, midpoints away from zero, as the runtime's duration type stores it.
  const auto ms = static_cast<int64_t>(seconds * 1000.0 + (seconds < 0 ? -0.5 : 0.5));
  // Division and % both truncate toward zero in C++, so the parts of a negative duration are each
  // zero or negative.
  const double parts[4] = {
      static_cast<double>((ms / 3600000) % 24),
      static_cast<double>((ms / 60000) % 60),
      static_cast<double>((ms / 1000) % 60),
      static_cast<double>(ms / 86400000),
  };
  return composite(p, parts, 4);
}

}  // namespace engine
