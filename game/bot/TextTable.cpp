/*
 * Lays out the table in two passes, first measuring the widest cell of each column, then padding
 * every row to those widths.
 */
#include "game/bot/TextTable.h"

#include <algorithm>

namespace bot {

std::vector<std::string> TextTable::lines() const {
  size_t columns = header_.size();
  for (const auto& r : rows_) columns = std::max(columns, r.size());
  std::vector<size_t> width(columns, 0);
  auto measure = [&](const std::vector<std::string>& r) {
    for (size_t c = 0; c < r.size(); ++c) width[c] = std::max(width[c], r[c].size());
  };
  measure(header_);
  for (const auto& r : rows_) measure(r);

  auto format = [&](const std::vector<std::string>& r) {
    std::string line;
    for (size_t c = 0; c < columns; ++c) {
      const std::string cell = c < r.size() ? r[c] : std::string();
      if (c > 0) line += "  ";
      line += cell;
      // Every row was measured before, so the width is at least the cell's size and the unsigned
      // subtraction cannot wrap.
      line.append(width[c] - cell.size(), ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
  };
  std::vector<std::string> out;
  out.push_back(format(header_));
  size_t total = 0;
  // Widths 4 and 6 give 4 + 2 + 6 = 12 dashes.
  for (size_t c = 0; c < columns; ++c) total += width[c] + (c > 0 ? 2 : 0);
  out.push_back(std::string(total, '-'));
  for (const auto& r : rows_) out.push_back(format(r));
  return out;
}

}  // namespace bot
