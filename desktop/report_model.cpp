// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/report_model.h"

#include <string_view>
#include <vector>

#include "desktop/error_box.h"
#include "desktop/form_style.h"

namespace orvane::win {

// Serves the report's rows as table cells. A shown row number goes through view_.Order() to a
// place in report_->rows, so sorting and filtering change only that list. Sorting keeps the
// persistent indexes on their rows, while filtering resets the model and drops them. The view is
// built from report_->rows, so report_ has to be initialised before view_.
ReportModel::ReportModel(std::shared_ptr<const gedcom::Report> report, QObject* parent)
    : QAbstractTableModel(parent), report_(std::move(report)), view_(report_->rows) {}

int ReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(view_.Order().size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(gedcom::kColumns.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  // RowAt looks the row up without a range check, so a stale index has to be turned away here.
  // isValid() already excludes negative rows and columns.
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  const gedcom::ReportRow& row = RowAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const std::string_view text = gedcom::CellText(row, static_cast<std::size_t>(index.column()));
      return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
    case kProblemRole:
      return !row.problem.empty();
    case Qt::BackgroundRole:
      return row.problem.empty() ? QVariant() : QVariant(MarkedRowBrush());
    default:
      return {};
  }
}

QVariant ReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole)
    return {};
  if (orientation == Qt::Vertical)
    return section + 1;
  if (section < 0 || section >= columnCount())
    return {};
  const std::string_view name = gedcom::kColumns[static_cast<std::size_t>(section)];
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

void ReportModel::sort(int column, Qt::SortOrder order) {
  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // The header's click ends here: a sort that runs out of memory keeps the
  // order shown and says so. The persistent indexes (the selection, the
  // current cell) follow their rows.
  Guarded([&] {
    // Shown row numbers change meaning with the sort, so each index is first noted by its report
    // row, which does not.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::uint32_t> report_rows;
    report_rows.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before)
      report_rows.push_back(view_.Order()[static_cast<std::size_t>(index.row())]);
    // Maps a report row to its shown row, with -1 for one not shown: with four report rows and the
    // order {2, 0} it becomes {1, -1, 0, -1}. It is allocated before the view is sorted, so
    // failing here leaves the order alone.
    std::vector<int> place(before.isEmpty() ? 0 : report_->rows.size(), -1);
    view_.Sort(column < columnCount() ? column : -1, order == Qt::DescendingOrder);
    // Leaves only the lambda; layoutChanged below is still emitted.
    if (before.isEmpty())
      return;
    const std::vector<std::uint32_t>& shown = view_.Order();
    for (std::size_t i = 0; i < shown.size(); ++i)
      place[shown[i]] = static_cast<int>(i);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
      const int row = place[report_rows[static_cast<std::size_t>(i)]];
      after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
  });
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReportModel::SetFilter(const QString& text, ProblemChoice choice) {
  beginResetModel();
  const QByteArray utf8 = text.toUtf8();
  // A begun reset has to be ended even when the filter throws, or attached views would stay in the
  // middle of a reset. The exception then goes on to the caller.
  try {
    view_.Filter(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), choice);
  } catch (...) {
    endResetModel();
    throw;
  }
  endResetModel();
}

const gedcom::ReportRow& ReportModel::RowAt(int row) const {
  return report_->rows[view_.Order()[static_cast<std::size_t>(row)]];
}

}  // namespace orvane::win
