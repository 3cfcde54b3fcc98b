#pragma once
// A plain-text table for the bot's reports: a header row and rows of cells, printed with each
// column as wide as its widest cell, so a run's summary lines up in a terminal and two runs can
// be compared line by line.

#include <string>
#include <vector>

namespace bot {

class TextTable {
 public:
  explicit TextTable(std::vector<std::string> header) : header_(std::move(header)) {}

  // A row shorter than the header is padded with empty cells; extra cells are kept and widen
  // the table.
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  size_t size() const { return rows_.size(); }
  const std::vector<std::string>& row(size_t i) const { return rows_[i]; }

  // The header, a rule of dashes, then the rows; columns two spaces apart, no trailing blanks.
  std::vector<std::string> lines() const;

 private:
  std::vector<std::string> header_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace bot
