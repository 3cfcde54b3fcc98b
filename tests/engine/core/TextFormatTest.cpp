/*
 * Checks the text made from numbers, mostly with tables in which each row is a test of its own.
 * Whole numbers come first, then digit patterns, letter formats such as F2, durations and strings
 * with numbered placeholders. Two rules run through the expected values: numbers round with
 * midpoints going away from zero, after a reduction to the digits their type can hold, while
 * durations are cut down to whole components.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextFormat.h"

using engine::TextFormat;

namespace {

// digits is a minimum and does not count the sign: -5 with 2 gives "-05", and 123 with 2 keeps its
// three digits.
struct IntCase {
  int64_t value;
  int digits;
  const char* expected;
};

class IntegerFormat : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntegerFormat, PadsToMinimumDigitsAfterTheSign) {
  const IntCase& c = GetParam();
  EXPECT_EQ(TextFormat::integer(c.value, c.digits), c.expected);
}

// The last row matters because the magnitude of INT64_MIN does not fit in an int64_t, so negating
// the value to print its digits would overflow.
INSTANTIATE_TEST_SUITE_P(Table, IntegerFormat,
                         ::testing::Values(IntCase{5, 2, "05"}, IntCase{-5, 2, "-05"},
                                           IntCase{0, 2, "00"}, IntCase{123, 2, "123"},
                                           IntCase{-123, 2, "-123"}, IntCase{7, 0, "7"},
                                           IntCase{42, 5, "00042"},
                                           IntCase{INT64_MIN, 2, "-9223372036854775808"}));

// Shared by two suites: pattern holds a digit pattern such as "00.00" in one, and mostly a letter
// format such as "F2" in the other.
struct NumberCase {
  double value;
  const char* pattern;
  const char* expected;
};

class PatternFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PatternFormat, RoundsHalfAwayFromZero) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(TextFormat::pattern(c.value, c.pattern), c.expected)
      << c.value << " with " << c.pattern;
}

// Rounding comes before padding, grouping and the sign: 999.5 becomes 1000 and only then gains its
// comma, and -2.5 becomes 3, is padded to 03 and then gets its minus. A # shows no digit of its
// own, so 0.5 with "#.##" has nothing before the point. Quotes are copied through like other text.
INSTANTIATE_TEST_SUITE_P(
    Table, PatternFormat,
    ::testing::Values(
        NumberCase{5, "00", "05"}, NumberCase{4.5, "00", "05"}, NumberCase{45.6, "00", "46"},
        NumberCase{100, "00", "100"}, NumberCase{-2.5, "00", "-03"},
        NumberCase{-0.4, "00", "00"},  // rounds to zero: no minus sign
        NumberCase{0.5, "0", "1"}, NumberCase{1.5, "0", "2"}, NumberCase{2.5, "0", "3"},
        NumberCase{1.25, "0.0", "1.3"},
        // 0.15 is stored just below 0.15; the 15-digit reduction makes it a true midpoint.
        NumberCase{0.15, "0.0", "0.2"}, NumberCase{1.005, "0.00", "1.01"},
        NumberCase{2, "0.00", "2.00"}, NumberCase{0.999, "0.00", "1.00"},
        NumberCase{12.3456, "00.00", "12.35"}, NumberCase{1234567, "#,##0", "1,234,567"},
        NumberCase{999.5, "#,##0", "1,000"}, NumberCase{0, "#,##0", "0"},
        NumberCase{-1234.5, "#,##0", "-1,235"}, NumberCase{12, "$ 0", "$ 12"},
        NumberCase{0.5, "#.##", ".5"}, NumberCase{46, "00'%'", "46'%'"}));

class FixedFormat : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FixedFormat, ShowsExactlyTheDecimalsAsked) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(TextFormat::format(c.value, c.pattern), c.expected) << c.value << " " << c.pattern;
}

// F fixes the decimals, D pads whole numbers and N adds group commas. A carry may lengthen the
// number, as 99.96 with F1 gives 100.0, and a negative value that rounds to zero loses its sign.
// An empty format shows the value as it is, and a digit pattern is accepted here too.
INSTANTIATE_TEST_SUITE_P(
    Table, FixedFormat,
    ::testing::Values(NumberCase{2.25, "F1", "2.3"}, NumberCase{1.005, "F2", "1.01"},
                      NumberCase{3, "F2", "3.00"}, NumberCase{-0.001, "F2", "0.00"},
                      NumberCase{-1.25, "F1", "-1.3"}, NumberCase{99.96, "F1", "100.0"},
                      NumberCase{0.04, "F1", "0.0"}, NumberCase{7, "D2", "07"},
                      NumberCase{-7, "D3", "-007"}, NumberCase{1234.5, "N0", "1,235"},
                      NumberCase{1234.5, "N1", "1,234.5"}, NumberCase{65.5, "", "65.5"},
                      NumberCase{600, "", "600"}, NumberCase{12.34, "00.0", "12.3"}));

TEST(FloatFormat, ReducesToSevenDigitsBeforeRounding) {
  // 1.005f is 1.00499999523...: as a float it reads 1.005 and rounds up; the same binary value
  // widened to double keeps its 15 digits and rounds down.
  EXPECT_EQ(TextFormat::fixed(1.005f, 2), "1.01");
  EXPECT_EQ(TextFormat::fixed(static_cast<double>(1.005f), 2), "1.00");
  // The product is about 45.6, so it rounds up to 46.
  EXPECT_EQ(TextFormat::pattern(0.456f * 100.0f, "00"), "46");
  EXPECT_EQ(TextFormat::pattern(0.05f * 100.0f, "00"), "05");
  // 2.5 is an exact midpoint in binary, so this tests the tie rule alone; rounding half to even
  // would give 2.
  EXPECT_EQ(TextFormat::pattern(2.5f, "0"), "3");
}

struct DurationCase {
  double seconds;
  const char* pattern;
  const char* expected;
};

class DurationFormat : public ::testing::TestWithParam<DurationCase> {};

TEST_P(DurationFormat, ShowsTruncatedComponents) {
  const DurationCase& c = GetParam();
  EXPECT_EQ(TextFormat::formatDuration(c.seconds, c.pattern), c.expected) << c.seconds;
}

// Placeholder 0 is hours, 1 is minutes and 2 is seconds, each padded to two digits.
constexpr const char* kHms = "{0:D2}h {1:D2}m {2:D2}s";

// 3661 is 3600 + 60 + 1, hence one of each. 3599.9996 s is 3599999.6 ms, which rounds to 3600000,
// a full hour; 3599.9994 s rounds to 3599999 ms, and its 59.999 seconds are then cut to 59. 90000
// is one day of 86400 plus 3600, so the hours read 01.
INSTANTIATE_TEST_SUITE_P(
    Table, DurationFormat,
    ::testing::Values(
        DurationCase{65.4, kHms, "00h 01m 05s"}, DurationCase{0, kHms, "00h 00m 00s"},
        DurationCase{59.9, kHms, "00h 00m 59s"}, DurationCase{3661, kHms, "01h 01m 01s"},
        // Kept to the millisecond first: a hair under the hour is the hour.
        DurationCase{3599.9996, kHms, "01h 00m 00s"}, DurationCase{3599.9994, kHms, "00h 59m 59s"},
        // Negative durations: each component carries its own minus sign.
        DurationCase{-15, kHms, "00h 00m -15s"}, DurationCase{-75, kHms, "00h -01m -15s"},
        DurationCase{-0.4, kHms, "00h 00m 00s"},
        // Hours are the component below a day; {3} shows the days.
        DurationCase{90000, kHms, "01h 00m 00s"}, DurationCase{90000, "{3}d {0:D2}h", "1d 01h"}));

TEST(DurationFormat, FloatPlayTimeUsesTheDefaultPattern) {
  EXPECT_EQ(TextFormat::formatDuration(65.4f), "00h 01m 05s");
}

TEST(CompositeFormat, FillsPlaceholdersAndKeepsTheRest) {
  const double args[] = {3, 10, 0.456};
  EXPECT_EQ(TextFormat::composite("{0}/{1}", args, 3), "3/10");
  // Doubled braces come out as single ones, and the format after the colon applies to the
  // argument: 0.456 with "0.0" is 0.5.
  EXPECT_EQ(TextFormat::composite("{2:0.0} {{x}}", args, 3), "0.5 {x}");
  // Index 5 is beyond the three arguments, so the placeholder stays in the text as written; the
  // unclosed one below is kept likewise.
  EXPECT_EQ(TextFormat::composite("a {5} b", args, 3), "a {5} b");
  EXPECT_EQ(TextFormat::composite("open {0", args, 3), "open {0");
}

}  // namespace
