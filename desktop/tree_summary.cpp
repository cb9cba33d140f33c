// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/tree_summary.h"

#include <cstddef>
#include <string_view>

namespace orvane::win {
namespace {

// "3 people", "1 person".
std::string Counted(std::uint64_t n, std::string_view one, std::string_view many) {
  // Only exactly one takes the singular, so zero reads "0 people".
  return GroupedCount(n) + " " + std::string(n == 1 ? one : many);
}

// The position in the array is the kind's number, which `text` turns into words. Counts of 3, 0
// and 6 give the first and third kinds, joined by one comma.
template <std::size_t N, class Text>
std::string Kinds(const std::array<std::uint64_t, N>& counts, Text text) {
  std::string out;
  for (std::size_t kind = 0; kind < N; ++kind) {
    if (counts[kind] == 0)
      continue;
    // Tests the text rather than the index, since the first kinds may have been skipped.
    if (!out.empty())
      out += ", ";
    out += GroupedCount(counts[kind]) + " " + std::string(text(kind));
  }
  return out;
}

std::uint64_t Sum(const auto& counts) {
  std::uint64_t sum = 0;
  for (const std::uint64_t n : counts)
    sum += n;
  return sum;
}

}  // namespace

std::string GroupedCount(std::uint64_t n) {
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the number of digits left, itself included, is a multiple
    // of three. For 1204 that is at the 2, with three left; the test on i keeps 123 from starting
    // with a comma.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      out += ',';
    out += digits[i];
  }
  return out;
}

std::string SummaryText(const gedcom::ReportSummary& summary) {
  std::string out = Counted(summary.people, "person", "people") + ", " +
                    Counted(summary.events, "event", "events") + ", " +
                    Counted(summary.rows, "row reckoned", "rows reckoned") + "; " +
                    Counted(summary.births_estimated, "birth estimated", "births estimated") + "; ";
  // The total is the sum over the kinds, so it always agrees with the list printed after it.
  const std::uint64_t problems = Sum(summary.problems);
  if (problems == 0)
    out += "no problems";
  else
    out += Counted(problems, "problem", "problems") + ": " +
           Kinds(summary.problems, [](std::size_t kind) {
             // The cast holds only while the counts are laid out in the order of the enumeration.
             return gedcom::ProblemText(static_cast<gedcom::ProblemKind>(kind));
           });
  const std::uint64_t warnings = Sum(summary.warnings);
  if (warnings != 0)
    out += "; " + Counted(warnings, "warning", "warnings") + ": " +
           Kinds(summary.warnings, [](std::size_t kind) {
             return gedcom::WarningText(static_cast<gedcom::WarningKind>(kind));
           });
  return out;
}

}  // namespace orvane::win
