// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The report as a table that the user sorts and filters: which rows a view
// shows and in what order, as row numbers of the report (its rows are file
// order). The tree window and the page both show their table through it, so
// that a heading clicked or a filter typed gives the same rows in the same
// order in either.
//
// The first order, before any sort: the rows with a problem first, then the
// others, each group in file order, so that what is wrong with a tree stands
// at the top.
//
// A sort by a column, either way:
//   id, name, event, problem   by the text folded for case and accents
//                              ("Élise" beside "Elise", "Søren" as "soren"),
//                              its runs of digits by their value ("I9"
//                              before "I10"); texts that fold alike by their
//                              bytes as written ("Elise" before "Élise")
//   date, birth_estimated      by the first day the date allows (else its
//                              last), then by its last (a day before its
//                              month, a month before its year); dates that
//                              allow no day ("Easter 1870") after those that
//                              do, by their text
//   age, age_reckoned          by the youngest age the text allows (the
//                              reckoned "39y 0m 1d to 40y 11m 30d" by its
//                              first age), then the oldest; texts that are
//                              no age after the ages, by their text
// Empty cells come last whichever way the column is sorted, and rows that
// compare equal stay in file order either way.
//
// The filter keeps a row whose id, name or problem holds its text (its
// blanks at either end left out), folded as the sort folds, and that has
// the chosen kind of problem.
//
// Example:
//   ReportView view(report.rows);
//   view.Sort(0, false);                         // by id: I1, I2, I10
//   view.Filter("smith", {RowChoice::Rows::kWithProblem});
//   for (std::uint32_t row : view.Order()) ...   // report.rows[row]
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/problems.h"
#include "gedcom/reckon.h"

namespace orvane::gedcom {

inline constexpr std::size_t kDateColumn = 3;
inline constexpr std::size_t kBirthEstimatedColumn = 6;

// The text of a row's cell in `column` (of kColumns).
std::string_view CellText(const ReportRow& row, std::size_t column);

// `text` folded for matching and sorting without regard to case or accents,
// appended to `out`: ASCII letters in small letters; the letters of Latin-1
// and Latin Extended-A as their plain letters ("É" "e", "ø" "o", "ß" "ss",
// "Æ" "ae", "Œ" "oe", "þ" "th", "Ĳ" "ij"); Greek and Cyrillic capitals as
// their small letters, Greek without its accents ("Ά" "α"), final sigma as
// sigma, and "ё" as "е". Every other character stays as it is.
void AppendFolded(std::string_view text, std::string& out);
std::string Folded(std::string_view text);

// Which rows the problem filter keeps.
struct RowChoice {
  enum class Rows : std::uint8_t { kAll, kWithProblem, kWithoutProblem, kOfKind };
  Rows rows = Rows::kAll;
  ProblemKind kind = ProblemKind::kAgeDisagrees;  // for kOfKind
};

bool Keeps(RowChoice choice, const ReportRow& row);

// The filter's text, folded once, matched against many rows.
class TextMatch {
 public:
  explicit TextMatch(std::string_view typed);
  // True for every row when the text is empty (or only blanks).
  bool Empty() const { return needle_.empty(); }
  // Whether the row's id, name or problem holds the text.
  bool Matches(const ReportRow& row) const;
  // Whether `haystack` (UTF-8) holds it.
  bool Holds(std::string_view haystack) const;

 private:
  std::string needle_;           // folded
  mutable std::string scratch_;  // a haystack folded
};

class ReportView {
 public:
  // The rows stay the caller's and must outlive the view.
  explicit ReportView(const std::vector<ReportRow>& rows);

  // Sorts by `column` (of kColumns), or restores the first order for a
  // column outside them; the filter stays. Sort and Filter either do all
  // or, when the memory runs out (std::bad_alloc), leave the view as it was.
  void Sort(int column, bool descending);
  // Keeps the rows that match `text` and `choice`; the sort stays.
  void Filter(std::string_view text, RowChoice choice);

  // The rows shown, as row numbers of the report, in their order.
  const std::vector<std::uint32_t>& Order() const { return shown_; }
  int SortColumn() const { return column_; }
  bool Descending() const { return descending_; }

 private:
  // A column's rows in the order of its cells, ascending, ties in file
  // order, and the place of each row's cell among the column's cells (equal
  // cells share one); made when the column is first sorted by. The first
  // `valued` rows of `ascending` have a value (a day, an age), the next
  // `unvalued` have text without one, the rest empty cells.
  struct Ranks {
    std::vector<std::uint32_t> ascending, rank;
    std::uint32_t valued = 0, unvalued = 0;
  };
  const Ranks& RanksOf(std::size_t column);
  // The rows of `order` that the filter keeps.
  std::vector<std::uint32_t> Kept(const std::vector<std::uint32_t>& order, std::string_view text,
                                  RowChoice choice) const;

  const std::vector<ReportRow>& rows_;
  std::array<Ranks, kColumns.size()> ranks_;
  int column_ = -1;
  bool descending_ = false;
  std::vector<std::uint32_t> sorted_;  // every row, in the order of the sort
  std::vector<std::uint32_t> shown_;   // the rows the filter keeps, in that order
  std::string text_;
  RowChoice choice_;
};

}  // namespace orvane::gedcom
