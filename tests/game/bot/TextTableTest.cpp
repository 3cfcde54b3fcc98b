/*
 * Checks a text table's layout: each case builds a table from a header and rows and compares all
 * output lines, rule included, with the expected text.
 */
#include "game/bot/TextTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

struct TableCase {
  const char* name;
  Lines header;
  std::vector<Lines> rows;
  Lines expected;
};

class TextTableCases : public ::testing::TestWithParam<TableCase> {};

TEST_P(TextTableCases, LinesUpEachColumnOnItsWidestCell) {
  const TableCase& c = GetParam();
  bot::TextTable table(c.header);
  for (const Lines& r : c.rows) table.add(r);
  EXPECT_EQ(table.lines(), c.expected);
}

// A column is as wide as its widest cell, with two blanks between columns, and the rule spans the
// sum: for mission and completed that is 7 + 2 + 9 = 18 dashes. The lambda turns each case's name
// into its test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextTableCases,
    ::testing::Values(
        TableCase{"HeaderOnly", {"a", "bb"}, {}, {"a  bb", "-----"}},
        TableCase{
            "CellWiderThanHeader",
            {"mission", "result"},
            {{"0", "completed"}, {"12", "FAILED"}},
            {"mission  result", "------------------", "0        completed", "12       FAILED"}},
        // A short row is padded, and no line ends in blanks.
        TableCase{"ShortRow", {"x", "y", "z"}, {{"long"}}, {"x     y  z", "----------", "long"}},
        // A row longer than the header widens the table.
        TableCase{"LongRow", {"x"}, {{"1", "extra"}}, {"x", "--------", "1  extra"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
