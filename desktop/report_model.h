// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The rows of a tree's report as a table model for the tree window: the eight
// columns of the report, first with the rows with a problem at the top, until
// the user sorts by a column; a row with a problem is marked (kProblemRole).
//
// The model keeps the report's rows as the library made them and shows them
// through the library's view of them (gedcom/report_view.h), a list of row
// numbers, so that sorting and filtering a million rows reorders numbers and
// leaves the rows where they are. The view holds the rules of the sort and
// the filter; the model hands it the header's clicks and the filter's text
// and choice, and moves the selection with its rows.
#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <memory>

#include "gedcom/report.h"
#include "gedcom/report_view.h"

namespace orvane::win {

// Which rows the problem filter keeps.
using ProblemChoice = gedcom::RowChoice;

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
  // A column below 0 restores the first order (the problem rows first).
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  void SetFilter(const QString& text, ProblemChoice choice);

  // The report's row shown at `row`.
  const gedcom::ReportRow& RowAt(int row) const;
  // Its place in the report's rows (file order).
  std::size_t ReportIndex(int row) const { return view_.Order()[static_cast<std::size_t>(row)]; }
  const gedcom::Report& Report() const { return *report_; }

 private:
  std::shared_ptr<const gedcom::Report> report_;
  gedcom::ReportView view_;
};

}  // namespace orvane::win
