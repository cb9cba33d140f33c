// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The rows of a tree's report as a table model for the tree window: the eight
// columns of the report, in the order of the report (the file's), until the
// user sorts by a column; a row with a problem is marked (kProblemRole).
//
// The model keeps the report's rows as the library made them and shows them
// through a list of row numbers, so that sorting and filtering a million rows
// reorders numbers and leaves the rows where they are. Rows that compare
// equal keep the first order. The date column sorts by the first day the
// date allows (else its last; dates that allow no day after all others, by
// their text); the other columns by their text in any case, runs of digits
// by their value ("I9" before "I10").
//
// The filter keeps the rows whose id, name or problem holds its text, in
// any case, and that have the chosen kind of problem.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/report.h"

namespace orvane::win {

// Which rows the problem filter keeps.
struct ProblemChoice {
  enum class Rows : std::uint8_t { kAll, kWithProblem, kOfKind };
  Rows rows = Rows::kAll;
  gedcom::ProblemKind kind = gedcom::ProblemKind::kAgeDisagrees;  // for kOfKind
};

class ReportModel final : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Marks a row with a problem (bool); the background of such a row is a
  // colour of the application's palette.
  static constexpr int kProblemRole = Qt::UserRole + 1;

  explicit ReportModel(std::shared_ptr<const gedcom::Report> report, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  // A column below 0 restores the first order (the report's).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  void SetFilter(const QString& text, ProblemChoice choice);

  // The report's row shown at `row`.
  const gedcom::ReportRow& RowAt(int row) const;
  // Its place in the report's rows (file order).
  std::size_t ReportIndex(int row) const { return shown_[static_cast<std::size_t>(row)]; }
  const gedcom::Report& Report() const { return *report_; }

 private:
  bool Kept(const gedcom::ReportRow& row) const;
  void Refilter();

  std::shared_ptr<const gedcom::Report> report_;
  std::vector<std::uint32_t> sorted_;  // every row, in the order of the sort
  std::vector<std::uint32_t> shown_;   // the rows the filter keeps, in that order
  QString text_;
  std::string text_utf8_;
  ProblemChoice choice_;
};

// True when `haystack` (UTF-8) holds `needle` (also given as UTF-8) in any
// case.
bool Holds(std::string_view haystack, const QString& needle, std::string_view needle_utf8);

}  // namespace orvane::win
