#include "desktop/report_model.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <numeric>
#include <string_view>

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

// Below 0, 0 or above 0 as `a` sorts before, with or after `b`: letters in
// any case alike, a run of digits by its value.
int NaturalCompare(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (Digit(a[i]) && Digit(b[j])) {
      while (i < a.size() && a[i] == '0')
        ++i;
      while (j < b.size() && b[j] == '0')
        ++j;
      std::size_t ei = i, ej = j;
      while (ei < a.size() && Digit(a[ei]))
        ++ei;
      while (ej < b.size() && Digit(b[ej]))
        ++ej;
      if (ei - i != ej - j)
        return ei - i < ej - j ? -1 : 1;
      if (const int c = a.substr(i, ei - i).compare(b.substr(j, ej - j)); c != 0)
        return c;
      i = ei;
      j = ej;
      continue;
    }
    const char x = Lower(a[i]), y = Lower(b[j]);
    if (x != y)
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size())
    return 1;
  return j < b.size() ? -1 : 0;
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
    case Qt::BackgroundRole: {
      if (row.problem.empty())
        return {};
      // Some of the selection colour over the ground, so that the text
      // keeps its colour and its contrast in light and dark schemes.
      const QPalette palette = QGuiApplication::palette();
      const QColor base = palette.color(QPalette::Base);
      const QColor mark = palette.color(QPalette::Highlight);
      return QBrush(QColor::fromRgbF(base.redF() * 0.6f + mark.redF() * 0.4f,
                                     base.greenF() * 0.6f + mark.greenF() * 0.4f,
                                     base.blueF() * 0.6f + mark.blueF() * 0.4f));
    }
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
  std::stable_partition(sorted_.begin(), sorted_.end(),
                        [&](std::uint32_t r) { return !rows[r].problem.empty(); });
  if (column >= 0 && column < columnCount()) {
    // Rows that compare equal stay in the first order.
    std::vector<std::optional<std::int32_t>> days;
    if (column == kDateColumn) {
      days.reserve(rows.size());
      for (const gedcom::ReportRow& row : rows)
        days.push_back(SortDay(row.date));
    }
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
      if (column == kDateColumn && (days[a] || days[b])) {
        if (days[a] && days[b])
          return *days[a] < *days[b];
        return days[a].has_value();  // dates with a day first
      }
      return NaturalCompare(Field(rows[a], column), Field(rows[b], column)) < 0;
    };
    if (order == Qt::AscendingOrder)
      std::stable_sort(sorted_.begin(), sorted_.end(), less);
    else
      std::stable_sort(sorted_.begin(), sorted_.end(),
                       [&](std::uint32_t a, std::uint32_t b) { return less(b, a); });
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
