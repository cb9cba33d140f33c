// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// One person's life on a time line, for the row selected in the tree window:
// the birth (or, without one, the span the estimates of the birth share,
// shaded), each event with its recorded and reckoned age, the death and the
// burial; and, where a problem of a birth concerns a parent, that parent's
// birth (under 12) or death, and the births of children that have such a
// problem with this person. A mark with a problem is drawn in the palette's
// selection colours with the problem's words beside it.
//
// Every colour is a role of the widget's palette (the ground and text of a
// document, the selection, the mid-tone of the guides), and every measure
// comes from its font, so that the line is legible in light and dark schemes
// and at any font size.
#pragma once

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gedcom/report.h"

namespace orvane::win {

struct TimeLineMark {
  enum class Kind : std::uint8_t {
    kBirth,
    kEstimatedBirth,
    kEvent,
    kDeath,
    kBurial,
    kParentBirth,
    kParentDeath,
    kChildBirth,
  };
  Kind kind = Kind::kEvent;
  std::string label;  // "MARR 6 JUN 1841, age 40y, reckoned 39y 0m 1d to 40y 11m 30d"
  // The days the date allows (serial days); an absent end is open, and a
  // mark with neither is not on the line.
  std::optional<std::int32_t> first, last;
  std::string problem;  // empty without one
};

struct PersonLife {
  std::string name;  // "Veit Bach (I1)"
  std::vector<TimeLineMark> marks;
};

// The life of the tree's person `person` (an index into report.tree.people).
PersonLife PersonTimeLine(const gedcom::Report& report, std::size_t person);

class TimeLine final : public QWidget {
  Q_OBJECT
 public:
  explicit TimeLine(QWidget* parent = nullptr);

  void SetPerson(PersonLife life);
  void Clear();
  const PersonLife& Life() const { return life_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  PersonLife life_;
};

}  // namespace orvane::win
