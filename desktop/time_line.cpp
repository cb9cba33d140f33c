// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "desktop/time_line.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "gedcom/date_value.h"

namespace orvane::win {
namespace {

using Kind = TimeLineMark::Kind;
using gedcom::ProblemKind;

// The size is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The earliest and latest serial day a date allows. An exact day has both ends equal, and an end
// without a value is open.
struct Span {
  std::optional<std::int32_t> first, last;
};

// Gives a span with both ends absent for any date the parser does not mark as reckoned, so a
// caller need not tell an empty date from one that cannot be placed: both end up as a mark off the
// line.
Span DaysOf(std::string_view date) {
  const gedcom::DateValue value = gedcom::ParseDate(date);
  if (value.status != gedcom::DateValue::Status::kReckoned)
    return {};
  Span span;
  if (value.span.first)
    span.first = value.span.first->serial;
  if (value.span.last)
    span.last = value.span.last->serial;
  return span;
}

// The kind decides how paintEvent draws the mark. A tag not listed here, such as CHR, falls
// through to a plain event.
Kind KindOfEvent(std::string_view tag) {
  if (tag == "BIRT")
    return Kind::kBirth;
  if (tag == "DEAT")
    return Kind::kDeath;
  if (tag == "BURI" || tag == "CREM")
    return Kind::kBurial;
  return Kind::kEvent;
}

// Each age part is added only when the row has it, so the label never shows an empty "age" or
// "reckoned".
std::string RowLabel(const gedcom::ReportRow& row) {
  std::string label = std::string(row.event) + " " + row.date;
  if (!row.age.empty())
    label += ", age " + row.age;
  if (!row.age_reckoned.empty())
    label += ", reckoned " + row.age_reckoned;
  return label;
}

bool HasMotherProblem(const gedcom::ReportRow& row) {
  return row.problems.Has(ProblemKind::kMotherUnder12) ||
         row.problems.Has(ProblemKind::kAfterMotherDeath);
}
bool HasFatherProblem(const gedcom::ReportRow& row) {
  return row.problems.Has(ProblemKind::kFatherUnder12) ||
         row.problems.Has(ProblemKind::kYearAfterFatherDeath);
}

// A parent's rows that a child's birth problem may concern: the birth (or
// the christening or baptism standing for it) and the death (or the burial
// or cremation), the first dated of each.
struct ParentRows {
  std::string_view id;
  const gedcom::ReportRow* birth = nullptr;
  const gedcom::ReportRow* death = nullptr;

  // Meant to be called for each row of the report in order, for it keeps the first match. It
  // stores pointers into the report's rows, so the report must outlive this struct.
  void Take(const gedcom::ReportRow& row) {
    if (row.id != id || row.date.empty())
      return;
    const auto better = [&](const gedcom::ReportRow*& kept, std::string_view own,
                            std::initializer_list<std::string_view> stand_ins) {
      if (row.event == own && (!kept || kept->event != own))
        kept = &row;
      else if (!kept && std::find(stand_ins.begin(), stand_ins.end(), row.event) != stand_ins.end())
        kept = &row;
    };
    better(birth, "BIRT", {"CHR", "BAPM"});
    better(death, "DEAT", {"BURI", "CREM"});
  }
};

// The parent's birth (for a birth under 12) or death (after it) that the
// child's birth row `row` has a problem with.
void AddParent(const ParentRows& parent, bool mother, const gedcom::ReportRow& row,
               std::vector<TimeLineMark>& marks) {
  // Both problems can be on one row, so they are tested apart and may add two marks for the same
  // parent.
  const bool under12 =
      row.problems.Has(mother ? ProblemKind::kMotherUnder12 : ProblemKind::kFatherUnder12);
  const bool after_death = row.problems.Has(mother ? ProblemKind::kAfterMotherDeath
                                                   : ProblemKind::kYearAfterFatherDeath);
  const std::string who = mother ? "mother" : "father";
  const auto add = [&](Kind kind, const gedcom::ReportRow* event, std::string_view own,
                       const char* words) {
    // The parent may have no dated row of this sort, and then there is nothing to show.
    if (!event)
      return;
    const Span span = DaysOf(event->date);
    const std::string what = event->event == own ? std::string(words) : std::string(event->event);
    // The problem text is left empty because the problem belongs to the child's row; the parent's
    // mark is drawn in the plain colours.
    marks.push_back(
        {kind,
         "the " + who + "'s " + what + " " + event->date + " (" + std::string(event->name) + ")",
         span.first, span.last, ""});
  };
  if (under12)
    add(Kind::kParentBirth, parent.birth, "BIRT", "birth");
  if (after_death)
    add(Kind::kParentDeath, parent.death, "DEAT", "death");
}

}  // namespace

// Builds the marks in one pass over the report's rows. The parents and children are looked up
// first, because the pass needs to know whose rows to keep; the marks that depend on the whole
// pass (the estimated birth, the parents, the children) are added after it, and a sort by day puts
// them in place.
PersonLife PersonTimeLine(const gedcom::Report& report, std::size_t person_index) {
  const gedcom::Tree& tree = report.tree;
  // An index outside the tree throws std::out_of_range here, before the index is used for anything
  // else.
  const gedcom::Person& person = tree.people.at(person_index);
  PersonLife life;
  // These are views into the report's tree, not copies; only the strings put into the result
  // outlive it.
  const std::string_view id = person.id, name = person.name;
  life.name = name.empty() ? std::string(id) : std::string(name) + " (" + std::string(id) + ")";

  // The parents, of the first family the person is a child of.
  ParentRows mother, father;
  // A parent the family does not record leaves that id empty, which is tested again before
  // AddParent is called.
  for (const gedcom::Family& family : tree.families) {
    if (std::find(family.children.begin(), family.children.end(), person_index) ==
        family.children.end())
      continue;
    if (family.wife)
      mother.id = tree.people[*family.wife].id;
    if (family.husband)
      father.id = tree.people[*family.husband].id;
    break;
  }

  // The rows of the person, and the birth rows of the children.
  std::vector<std::size_t> children;
  // Unlike the search for the parents, this takes in every family where the person is husband or
  // wife. An absent husband or wife compares unequal to any index.
  for (const gedcom::Family& family : tree.families)
    if (family.husband == person_index || family.wife == person_index)
      children.insert(children.end(), family.children.begin(), family.children.end());
  const gedcom::ReportRow* own_birth = nullptr;
  std::vector<const gedcom::ReportRow*> child_births;
  // Set only by a BIRT row whose date gives at least one day. A birth with an unusable date still
  // leaves room for the estimate.
  bool has_birth = false;
  Span shared;
  bool estimated = false, estimates_disagree = false;
  for (const gedcom::ReportRow& row : report.rows) {
    // The parents see every row before the tests below skip any, since their rows may stand before
    // or after the person's own.
    mother.Take(row);
    father.Take(row);
    if (row.id == id) {
      const Span span = DaysOf(row.date);
      const Kind kind = KindOfEvent(row.event);
      life.marks.push_back({kind, RowLabel(row), span.first, span.last, row.problem});
      if (kind == Kind::kBirth) {
        // Points into the report's rows, not into the marks, so it stays valid while the marks
        // grow.
        own_birth = &row;
        has_birth = has_birth || span.first || span.last;
      }
      // Each of the person's rows may carry its own estimate of the birth, and the shared span is
      // what they have in common: the latest first day and the earliest last day. Estimates of 100
      // to 300 and of 200 with an open end share 200 to 300, since an open end narrows nothing.
      if (!row.birth_estimated.empty()) {
        const Span estimate = DaysOf(row.birth_estimated);
        // The first estimate is taken whole. A separate flag is needed because an estimate may
        // have both ends open and would look like none.
        if (!estimated) {
          shared = estimate;
        } else {
          if (estimate.first && (!shared.first || *estimate.first > *shared.first))
            shared.first = estimate.first;
          if (estimate.last && (!shared.last || *estimate.last < *shared.last))
            shared.last = estimate.last;
        }
        estimated = true;
      }
      continue;
    }
    // Among other people's rows only births with a parent problem matter, so the search through
    // the children is made for few rows.
    if (row.event != "BIRT" || (!HasMotherProblem(row) && !HasFatherProblem(row)))
      continue;
    for (const std::size_t child : children)
      if (std::string_view(tree.people[child].id) == row.id)
        child_births.push_back(&row);
  }
  // The estimates have no day in common when the latest first day lies after the earliest last
  // day. An open end cannot disagree with anything.
  if (estimated && shared.first && shared.last && *shared.first > *shared.last)
    estimates_disagree = true;
  if (!has_birth && estimated) {
    TimeLineMark mark{Kind::kEstimatedBirth, "birth estimated", shared.first, shared.last,
                      estimates_disagree
                          ? std::string(gedcom::ProblemText(ProblemKind::kNoSharedBirth))
                          : std::string()};
    // Estimates of 100 to 200 and 300 to 400 leave first at 300 and last at 200. Swapped, the mark
    // covers the gap from 200 to 300, and its width in paintEvent is not negative.
    if (estimates_disagree)
      std::swap(mark.first, mark.last);  // the span between the estimates
    // Placed at the front so that the stable sort keeps it ahead of other marks on the same day.
    life.marks.insert(life.marks.begin(), mark);
  }

  // The parents that a problem of the person's own birth concerns.
  if (own_birth && HasMotherProblem(*own_birth) && !mother.id.empty())
    AddParent(mother, true, *own_birth, life.marks);
  if (own_birth && HasFatherProblem(*own_birth) && !father.id.empty())
    AddParent(father, false, *own_birth, life.marks);
  for (const gedcom::ReportRow* row : child_births) {
    const Span span = DaysOf(row->date);
    life.marks.push_back({Kind::kChildBirth,
                          "a child's birth " + row->date + " (" + std::string(row->name) + ")",
                          span.first, span.last, row->problem});
  }
  // In order of time, the marks not on the line last.
  std::stable_sort(
      life.marks.begin(), life.marks.end(), [](const TimeLineMark& a, const TimeLineMark& b) {
        // A mark with an open start is ordered by its last day, the one day it has.
        const auto at = [](const TimeLineMark& m) { return m.first ? m.first : m.last; };
        const auto x = at(a), y = at(b);
        if (x && y)
          return *x < *y;
        // Reached when at least one mark has no day: a dated mark goes before an undated one, and
        // two undated marks are equal and keep their order, as a strict ordering requires.
        return x.has_value() && !y.has_value();
      });
  return life;
}

TimeLine::TimeLine(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Base);
  setForegroundRole(QPalette::Text);
  // Without this the widget would not paint the background role set above.
  setAutoFillBackground(true);
}

// The description carries every label and problem in full, since painting may cut them. The size
// hint depends on the number of marks, so the layout is told before the repaint is asked for.
void TimeLine::SetPerson(PersonLife life) {
  life_ = std::move(life);
  QString description = FromUtf8(life_.name);
  for (const TimeLineMark& mark : life_.marks) {
    description += QStringLiteral("\n") + FromUtf8(mark.label);
    if (!mark.problem.empty())
      description += QStringLiteral(": ") + FromUtf8(mark.problem);
  }
  setAccessibleDescription(description);
  updateGeometry();
  update();
}

void TimeLine::Clear() {
  // An empty life has no name, and paintEvent then shows the prompt to select a row.
  SetPerson({});
}

QSize TimeLine::sizeHint() const {
  const QFontMetrics metrics(font());
  const int line = metrics.height() * 3 / 2;
  // One line for each mark, and three more for the name, the axis and its year labels.
  return {metrics.averageCharWidth() * 100, line * (static_cast<int>(life_.marks.size()) + 3)};
}

QSize TimeLine::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return {metrics.averageCharWidth() * 40, metrics.height() * 6};
}

void TimeLine::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Both size hints are measured from the font, so a new font makes the old ones stale.
  if (event->type() == QEvent::FontChange)
    updateGeometry();
}

// Works from the top down: the name, the axis with its years, one lane for each mark that has a
// day, then a text line for each mark that has none. The variable y carries the height reached
// from one part to the next.
void TimeLine::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colours = palette();
  const QFontMetrics metrics(font());
  const int line = metrics.height() * 3 / 2;
  const int margin = metrics.averageCharWidth() * 2;
  const QColor text = colours.color(QPalette::Text);
  const QColor mid = colours.color(QPalette::Mid);
  const QColor mark_colour = colours.color(QPalette::Highlight);
  const QColor mark_text = colours.color(QPalette::HighlightedText);

  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(text);
  int y = margin / 2;
  painter.drawText(
      QRect(margin, y, width() - 2 * margin, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
      life_.name.empty() ? tr("Select a row to see that person's life.") : FromUtf8(life_.name));
  painter.setFont(font());
  if (life_.marks.empty())
    return;

  // The range of days shown, a little wider than the marks.
  std::optional<std::int32_t> low, high;
  // Open ends are left out of the range; they are drawn to the edge of the line instead. After the
  // loop low and high are either both set or both absent.
  for (const TimeLineMark& m : life_.marks) {
    for (const auto& day : {m.first, m.last}) {
      if (!day)
        continue;
      low = low ? std::min(*low, *day) : *day;
      high = high ? std::max(*high, *day) : *day;
    }
  }
  y += line;
  const int axis = y + metrics.height() + 4;
  const int left = margin, right = width() - margin;
  // A widget narrower than its margins has no room for an axis, and the scale below would turn
  // round.
  if (low && high && right > left) {
    // At least a year is added on each side, so a life with one known day still has a range of 730
    // days and x_of never divides by zero. Over 20,000 days the five percent is larger and adds
    // 1,000.
    const double pad = std::max(365.0, (*high - *low) * 0.05);
    const double from = *low - pad, to = *high + pad;
    const auto x_of = [&](double day) {
      return left + (day - from) / (to - from) * (right - left);
    };
    const int first_year =
        gedcom::DayInCalendar(static_cast<std::int32_t>(from), gedcom::Calendar::kGregorian)
            .written.year;
    const int last_year =
        gedcom::DayInCalendar(static_cast<std::int32_t>(to), gedcom::Calendar::kGregorian)
            .written.year;
    // Year ticks far enough apart for their labels.
    const int label_width = metrics.horizontalAdvance(QStringLiteral("00000"));
    // Pixels for one year. A line of 1,000 pixels over 36,525 days gives 10.
    const double per_year = (right - left) * 365.25 / (to - from);
    int step = 1;
    // The steps are tried from the smallest. At 10 pixels a year and a label 40 wide, 1 and 2 give
    // 10 and 20 pixels, and 5 is the first that fits with 50.
    for (const int s : {1, 2, 5, 10, 20, 25, 50, 100, 200, 500, 1000})
      if (s * per_year >= label_width) {
        step = s;
        break;
      }
    painter.setPen(QPen(text, 1));
    painter.drawLine(QPointF(left, axis), QPointF(right, axis));
    painter.setPen(text);
    // Starts at the next multiple of the step after the first year, so the ticks fall on round
    // years: from 1803 with a step of 10, the first is 1810.
    for (int year = (first_year / step + 1) * step; year <= last_year; year += step) {
      // A year for which no day can be made gets no tick.
      const auto day = gedcom::MakeDay(gedcom::Calendar::kGregorian, year, 1, 1);
      if (!day)
        continue;
      const double x = x_of(day->serial);
      painter.drawLine(QPointF(x, axis - 3), QPointF(x, axis + 3));
      painter.drawText(
          QRectF(x - label_width, axis - 4 - metrics.height(), 2 * label_width, metrics.height()),
          Qt::AlignHCenter | Qt::AlignBottom, QString::number(year));
    }

    int row = 0;
    for (const TimeLineMark& m : life_.marks) {
      // Skipped before the lane is counted, so marks without a day leave no gap between the
      // others.
      if (!m.first && !m.last)
        continue;
      const int top = axis + line / 2 + row * line;
      const int centre = top + line / 2;
      ++row;
      // An open start runs from the left edge of the line and an open end to the right edge.
      const double x0 = m.first ? x_of(*m.first) : left;
      const double x1 = m.last ? x_of(*m.last) : right;
      const bool problem = !m.problem.empty();
      // A guide from the axis down to the mark.
      painter.setPen(QPen(mid, 1, Qt::DotLine));
      painter.drawLine(QPointF(x0, axis), QPointF(x0, centre));
      const double bar = metrics.height() * 0.6;
      // The width is at least the bar's height, so a single day, where x0 equals x1, still has a
      // visible shape and the label keeps clear of it.
      QRectF span(x0, centre - bar / 2, std::max(x1 - x0, bar), bar);
      if (!m.first || !m.last)
        span.setWidth(std::max(x1 - x0, bar));
      switch (m.kind) {
        case Kind::kEstimatedBirth: {
          QColor shade = mark_colour;
          shade.setAlphaF(0.35f);
          painter.setPen(QPen(problem ? mark_colour : text, 1, Qt::DashLine));
          painter.setBrush(shade);
          painter.drawRect(span);
          break;
        }
        case Kind::kDeath:
        case Kind::kParentDeath: {
          painter.setPen(QPen(problem ? mark_colour : text, 2));
          painter.setBrush(Qt::NoBrush);
          // The box is drawn only for a span wider than the bar; an exact or nearly exact death
          // shows the cross alone.
          if (x1 - x0 > bar)
            painter.drawRect(span);
          // The cross stands on the day itself for an exact date, and half a bar inside the left
          // end of a wide span.
          const double c = x0 + std::min(x1 - x0, bar) / 2;
          painter.drawLine(QPointF(c, centre - bar / 2), QPointF(c, centre + bar / 2));
          painter.drawLine(QPointF(c - bar / 3, centre - bar / 6),
                           QPointF(c + bar / 3, centre - bar / 6));
          break;
        }
        default:
          painter.setPen(QPen(problem ? mark_colour : text, 1));
          painter.setBrush(problem ? mark_colour : text);
          if (x1 - x0 > bar)
            painter.drawRoundedRect(span, bar / 4, bar / 4);
          else
            painter.drawEllipse(QPointF(x0 + (x1 - x0) / 2, centre), bar / 2, bar / 2);
          break;
      }
      // The label after the mark, or before it where the line ends first.
      QString label = FromUtf8(m.label);
      if (problem)
        label += QStringLiteral(" \u2014 ") + FromUtf8(m.problem);
      const int gap = metrics.averageCharWidth();
      // A label longer than the line is cut with an ellipsis; the whole text
      // stays in the accessible description and in the report's row.
      label = metrics.elidedText(label, Qt::ElideRight, right - left - 2 * gap);
      const int w = metrics.horizontalAdvance(label) + 2 * gap;
      double lx = span.right() + gap;
      // With the line from 20 to 500, a gap of 8, a label 120 wide and a span from 420 to 430, the
      // label would end at 558. It goes before the span instead, from 292 to 412.
      if (lx + w > right && span.left() - gap - w >= left)
        lx = span.left() - gap - w;
      else if (lx + w > right)
        lx = std::max<double>(left, right - w);
      const QRectF box(lx, centre - metrics.height() / 2.0 - 1, w, metrics.height() + 2);
      if (problem) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark_colour);
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(mark_text);
      } else {
        painter.setPen(text);
      }
      painter.drawText(box, Qt::AlignCenter, label);
    }
    // Moves below the last lane used. When no axis was drawn, y stays where it was and the undated
    // marks follow the name directly.
    y = axis + line / 2 + row * line;
  }
  // What has no day to stand at: named below the line.
  painter.setPen(text);
  painter.setBrush(Qt::NoBrush);
  for (const TimeLineMark& m : life_.marks) {
    if (m.first || m.last)
      continue;
    QString label = tr("not on the line: %1").arg(FromUtf8(m.label));
    if (!m.problem.empty())
      label += QStringLiteral(" \u2014 ") + FromUtf8(m.problem);
    painter.drawText(QRect(margin, y, width() - 2 * margin, line), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(label, Qt::ElideRight, width() - 2 * margin));
    y += line;
  }
}

}  // namespace orvane::win
