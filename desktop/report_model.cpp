// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/report_model.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "desktop/form_style.h"
#include "gedcom/date_value.h"

namespace orvane::win {
namespace {

constexpr int kDateColumn = 3;

std::string_view Field(const gedcom::ReportRow& row, int column) {
  switch (column) {
    case 0:
      return row.id;
    case 1:
      return row.name;
    case 2:
      return row.event;
    case 3:
      return row.date;
    case 4:
      return row.age;
    case 5:
      return row.age_reckoned;
    case 6:
      return row.birth_estimated;
    default:
      return row.problem;
  }
}

constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr bool Digit(char c) {
  return c >= '0' && c <= '9';
}
bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The text a cell sorts by, compared byte for byte: letters in lower case,
// and each run of digits as '0', its length and its digits without leading
// zeros, so that a run sorts by its value ("I9" before "I10").
std::string SortText(std::string_view text) {
  std::string key;
  key.reserve(text.size() + 4);
  for (std::size_t i = 0; i < text.size();) {
    if (!Digit(text[i])) {
      key += Lower(text[i++]);
      continue;
    }
    std::size_t begin = i;
    while (begin < text.size() && text[begin] == '0')
      ++begin;
    std::size_t end = begin;
    while (end < text.size() && Digit(text[end]))
      ++end;
    key += '0';
    key += static_cast<char>(std::min<std::size_t>(end - begin, 255));
    key.append(text.substr(begin, end - begin));
    i = end;
  }
  return key;
}

// What a row sorts by, held together for a sort that touches few cache
// lines: its first eight bytes of sort text (or its day) as one number,
// then the whole text where those are equal.
struct SortKey {
  std::uint64_t head;
  std::uint32_t row;
};

std::uint64_t Head(std::string_view key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i)
    head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return head;
}

// The day a date sorts by: the first it allows, else the last.
std::optional<std::int32_t> SortDay(std::string_view date) {
  const gedcom::DateValue value = gedcom::ParseDate(date);
  if (value.status != gedcom::DateValue::Status::kReckoned)
    return std::nullopt;
  if (value.span.first)
    return value.span.first->serial;
  if (value.span.last)
    return value.span.last->serial;
  return std::nullopt;
}

}  // namespace

bool Holds(std::string_view haystack, const QString& needle, std::string_view needle_utf8) {
  if (needle.isEmpty())
    return true;
  const std::string_view n = needle_utf8;
  if (Ascii(n) && Ascii(haystack)) {
    return std::search(haystack.begin(), haystack.end(), n.begin(), n.end(),
                       [](char x, char y) { return Lower(x) == Lower(y); }) != haystack.end();
  }
  return QString::fromUtf8(haystack.data(), static_cast<qsizetype>(haystack.size()))
      .contains(needle, Qt::CaseInsensitive);
}

ReportModel::ReportModel(std::shared_ptr<const gedcom::Report> report, QObject* parent)
    : QAbstractTableModel(parent), report_(std::move(report)) {
  sort(-1);
}

int ReportModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int ReportModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(gedcom::kColumns.size());
}

QVariant ReportModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  const gedcom::ReportRow& row = RowAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const std::string_view text = Field(row, index.column());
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
  const auto& rows = report_->rows;
  sorted_.resize(rows.size());
  std::iota(sorted_.begin(), sorted_.end(), std::uint32_t{0});
  if (column >= 0 && column < columnCount()) {
    // Rows that compare equal stay in the first order. A date column sorts
    // by the day first, dates without one after all others.
    std::vector<std::string> texts(rows.size());
    std::vector<SortKey> keys;
    keys.reserve(rows.size());
    for (const std::uint32_t r : sorted_) {
      texts[r] = SortText(Field(rows[r], column));
      std::uint64_t head = Head(texts[r]);
      if (column == kDateColumn) {
        const std::optional<std::int32_t> day = SortDay(rows[r].date);
        head = day ? static_cast<std::uint64_t>(static_cast<std::int64_t>(*day) +
                                                (std::int64_t{1} << 32))
                   : ~std::uint64_t{0};
      }
      keys.push_back({head, r});
    }
    const auto less = [&](const SortKey& a, const SortKey& b) {
      if (a.head != b.head)
        return a.head < b.head;
      return texts[a.row] < texts[b.row];
    };
    if (order == Qt::AscendingOrder)
      std::stable_sort(keys.begin(), keys.end(), less);
    else
      std::stable_sort(keys.begin(), keys.end(),
                       [&](const SortKey& a, const SortKey& b) { return less(b, a); });
    for (std::size_t i = 0; i < keys.size(); ++i)
      sorted_[i] = keys[i].row;
  }
  // The persistent indexes (the selection, the current cell) follow their rows.
  const QModelIndexList before = persistentIndexList();
  std::vector<std::uint32_t> report_rows;
  report_rows.reserve(static_cast<std::size_t>(before.size()));
  for (const QModelIndex& index : before)
    report_rows.push_back(shown_.empty() ? 0 : shown_[static_cast<std::size_t>(index.row())]);
  Refilter();
  if (!before.isEmpty()) {
    std::vector<int> place(rows.size(), -1);
    for (std::size_t i = 0; i < shown_.size(); ++i)
      place[shown_[i]] = static_cast<int>(i);
    QModelIndexList after;
    for (qsizetype i = 0; i < before.size(); ++i) {
      const int row = place[report_rows[static_cast<std::size_t>(i)]];
      after << (row < 0 ? QModelIndex() : index(row, before[i].column()));
    }
    changePersistentIndexList(before, after);
  }
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReportModel::SetFilter(const QString& text, ProblemChoice choice) {
  beginResetModel();
  text_ = text;
  text_utf8_ = text.toStdString();
  choice_ = choice;
  Refilter();
  endResetModel();
}

const gedcom::ReportRow& ReportModel::RowAt(int row) const {
  return report_->rows[shown_[static_cast<std::size_t>(row)]];
}

bool ReportModel::Kept(const gedcom::ReportRow& row) const {
  switch (choice_.rows) {
    case ProblemChoice::Rows::kAll:
      break;
    case ProblemChoice::Rows::kWithProblem:
      if (row.problem.empty())
        return false;
      break;
    case ProblemChoice::Rows::kOfKind:
      if (!row.problems.Has(choice_.kind))
        return false;
      break;
  }
  return Holds(row.id, text_, text_utf8_) || Holds(row.name, text_, text_utf8_) ||
         Holds(row.problem, text_, text_utf8_);
}

void ReportModel::Refilter() {
  shown_.clear();
  if (text_.isEmpty() && choice_.rows == ProblemChoice::Rows::kAll) {
    shown_ = sorted_;
    return;
  }
  for (const std::uint32_t r : sorted_)
    if (Kept(report_->rows[r]))
      shown_.push_back(r);
}

}  // namespace orvane::win
