// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The report's table, sorted and filtered, on rows of arbitrary text (the
// cells come from the tree's file as they stand).
//
// Input: lines of eight cells separated by tabs (id, name, event, date, age,
// age_reckoned, birth_estimated, problem); the first line is also the
// filter's text.
//
// Checked: folding twice is folding once; a text holds itself; every sort,
// either way, shows every row once, rows with the same cell in file order
// and the empty cells last; a filter keeps, in the order of the sort, the
// rows that hold its text and no others.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "gedcom/report_view.h"

using namespace orvane::gedcom;
using orvane::fuzz::Escaped;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= input.size() && lines.size() < 64;) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    lines.emplace_back(input.substr(at, end - at));
    at = end + 1;
  }
  std::vector<std::vector<std::string>> cells(lines.size());
  std::vector<ReportRow> rows;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    for (int c = 0; c < 8; ++c) {
      const std::size_t tab = std::min(line.find('\t'), line.size());
      cells[i].emplace_back(line.substr(0, tab));
      line.remove_prefix(std::min(tab + 1, line.size()));
    }
    const auto& v = cells[i];
    rows.push_back({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], {}});
  }

  const std::string_view typed = lines.front();
  const std::string folded = Folded(typed);
  FUZZ_CHECK(Folded(folded) == folded, Escaped(typed));
  FUZZ_CHECK(TextMatch(typed).Holds(typed), Escaped(typed));

  ReportView view(rows);
  for (int column = -1; column < 8; ++column) {
    for (const bool descending : {false, true}) {
      view.Filter("", {});
      view.Sort(column, descending);
      const std::vector<std::uint32_t> order = view.Order();
      FUZZ_CHECK(order.size() == rows.size(), Escaped(input));
      std::vector<bool> seen(rows.size(), false);
      bool empty_seen = false;
      for (std::size_t i = 0; i < order.size(); ++i) {
        FUZZ_CHECK(order[i] < rows.size() && !seen[order[i]], Escaped(input));
        seen[order[i]] = true;
        if (column < 0)
          continue;
        const auto cell = static_cast<std::size_t>(column);
        const std::string_view text = CellText(rows[order[i]], cell);
        FUZZ_CHECK(!empty_seen || text.empty(), Escaped(input));
        empty_seen = empty_seen || text.empty();
        if (i > 0 && text == CellText(rows[order[i - 1]], cell))
          FUZZ_CHECK(order[i - 1] < order[i], Escaped(input));
      }
      view.Filter(typed, {});
      const TextMatch match(typed);
      std::size_t at = 0;
      for (const std::uint32_t r : order) {
        if (!match.Matches(rows[r]))
          continue;
        FUZZ_CHECK(at < view.Order().size() && view.Order()[at] == r, Escaped(input));
        ++at;
      }
      FUZZ_CHECK(at == view.Order().size(), Escaped(input));
    }
  }
  return 0;
}
