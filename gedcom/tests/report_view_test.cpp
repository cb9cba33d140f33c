// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/report_view.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvane::gedcom {
namespace {

TEST(Folded, IgnoresCaseAndAccents) {
  const struct {
    std::string_view text, folded;
  } kCases[] = {
      {"SMITH i10", "smith i10"},
      {"\xc3\x89lise", "elise"},  // Élise
      {"S\xc3\x98REN", "soren"},  // SØREN
      {"Stra\xc3\x9f"
       "e",
       "strasse"},                    // Straße
      {"\xc5\x92uvre", "oeuvre"},     // Œuvre
      {"\xc3\x86R\xc3\x98", "aero"},  // ÆRØ
      {"\xc3\x9e\xc3\xb3r", "thor"},  // Þór
      {"\xc4\xb2ssel", "ijssel"},     // Ĳssel
      {"Garc\xc3\xad"
       "a",
       "garcia"},                                                                // García
      {"\xd0\x98\xd0\x92\xd0\x90\xd0\x9d", "\xd0\xb8\xd0\xb2\xd0\xb0\xd0\xbd"},  // ИВАН иван
      {"\xd0\x81\xd0\xbb\xd0\xba\xd0\xb8\xd0\xbd",
       "\xd0\xb5\xd0\xbb\xd0\xba\xd0\xb8\xd0\xbd"},                              // Ёлкин
      {"\xd2\x90", "\xd2\x91"},                                                  // Ґ ґ
      {"\xce\x86\xce\x9d\xce\x9d\xce\x91", "\xce\xb1\xce\xbd\xce\xbd\xce\xb1"},  // ΆΝΝΑ αννα
      {"\xcf\x82", "\xcf\x83"},                                                  // final sigma
      // Kept as they are: signs, other scripts, broken UTF-8.
      {"\xc3\x97\xc3\xb7", "\xc3\x97\xc3\xb7"},  // ×÷
      {"\xc2\xb5", "\xc2\xb5"},                  // µ
      {"\xe4\xb8\xad", "\xe4\xb8\xad"},          // 中
      {"A\xc3", "a\xc3"},
      {"\xc3Z", "\xc3z"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(Folded(c.text), c.folded) << c.text;
}

// A row of the fixture: its cells and, for a problem, its kind.
struct Cells {
  std::string_view id, name, event;
  std::string date, age, age_reckoned, birth_estimated, problem;
  std::vector<ProblemKind> kinds;
};

std::vector<ReportRow> Rows(const std::vector<Cells>& cells) {
  std::vector<ReportRow> rows;
  for (const Cells& c : cells) {
    ReportRow r{c.id,      c.name, c.event, c.date, c.age, c.age_reckoned, c.birth_estimated,
                c.problem, {}};
    for (const ProblemKind k : c.kinds)
      r.problems.Add(k);
    rows.push_back(std::move(r));
  }
  return rows;
}

// Row numbers 0 to 9, with ids, names, dates and ages to sort by, in an
// order that none of the columns has.
const std::vector<Cells> kFixture = {
    /*0*/ {"I10", "\xc3\x89lise Dupont", "BIRT", "JAN 1800", "", "", "", "", {}},
    /*1*/ {"I2", "Elise Dupont", "DEAT", "1800", "40y 2m", "40y 2m 0d", "", "", {}},
    /*2*/ {"i3", "dora smith", "CENS", "Easter 1870", "9y", "", "CAL 6 JUN 1801", "", {}},
    /*3*/
    {"I1",
     "Dora Smith",
     "BURI",
     "1 JAN 1800",
     "40y 11m",
     "39y 0m 1d to 40y 11m 30d",
     "BET 7 JUN 1800 AND 6 JUN 1801",
     "death before birth",
     {ProblemKind::kDeathBeforeBirth}},
    /*4*/ {"I2", "Elise Dupont", "RESI", "", "old", "", "", "", {}},
    /*5*/
    {"I02",
     "\xc3\xa9lise Dupont",
     "MARR",
     "BET 1790 AND 1800",
     "< 1y",
     "0y 3m 0d",
     "AFT 1790",
     "cannot read the date",
     {ProblemKind::kDateUnreadable}},
    /*6*/ {"", "", "OCCU", "Whitsun 1799", "", "", "", "", {}},
    /*7*/ {"I9", "Emil Berg", "BIRT", "31 DEC 1799", "CHILD", "", "", "", {}},
    /*8*/
    {"I9",
     "Emil Berg",
     "DEAT",
     "1800",
     "76",
     "",
     "BEF 1700",
     "the event is before the birth; death before birth",
     {ProblemKind::kBeforeBirth, ProblemKind::kDeathBeforeBirth}},
    /*9*/ {"I11", "Zo\xc3\xab K\xc3\xb6nig", "BIRT", "@#DJULIAN@ 21 DEC 1799", "", "", "", "", {}},
};

using Order = std::vector<std::uint32_t>;

TEST(ReportView, FirstOrderIsTheProblemRowsThenTheOthersEachInFileOrder) {
  const std::vector<ReportRow> rows = Rows(kFixture);
  ReportView view(rows);
  EXPECT_EQ(view.Order(), (Order{3, 5, 8, 0, 1, 2, 4, 6, 7, 9}));
  view.Sort(1, true);
  view.Sort(-1, false);  // a sort before leaves no trace
  EXPECT_EQ(view.Order(), (Order{3, 5, 8, 0, 1, 2, 4, 6, 7, 9}));
  EXPECT_EQ(view.SortColumn(), -1);
}

TEST(ReportView, SortsEachColumnAsItsValues) {
  const std::vector<ReportRow> rows = Rows(kFixture);
  const struct {
    const char* what;
    int column;
    bool descending;
    Order order;
  } kCases[] = {
      // I1 I02 I2 I2 i3 I9 I9 I10 I11: digits by their value, in any case;
      // I02 and I2 alike but for their bytes, the empty id last.
      {"id", 0, false, {3, 5, 1, 4, 2, 7, 8, 0, 9, 6}},
      {"id descending, ties and the empty id as ascending",
       0,
       true,
       {9, 0, 7, 8, 2, 1, 4, 5, 3, 6}},
      // Elise, Élise, élise fold alike: by their bytes; Dora before dora.
      {"name without case or accents", 1, false, {3, 2, 1, 4, 0, 5, 7, 8, 9, 6}},
      {"event", 2, false, {0, 7, 9, 3, 2, 1, 8, 5, 6, 4}},
      // By the first day, then the last: BET 1790 AND 1800, 31 DEC 1799,
      // then 1 JAN 1800 and the Julian 21 DEC 1799 (the same day, in file
      // order), JAN 1800 (a month), 1800 (a year); dates without a day
      // after those with one, by their text; the empty date last.
      {"date by the first day, then the last", 3, false, {5, 7, 3, 9, 0, 1, 8, 2, 6, 4}},
      {"date descending", 3, true, {1, 8, 0, 3, 9, 7, 5, 6, 2, 4}},
      // CHILD is under 8 years, "< 1y" from 0; "76" is 76 years; "old" is
      // no age and goes after the ages.
      {"age by the youngest", 4, false, {5, 7, 2, 1, 3, 8, 4, 0, 6, 9}},
      {"age descending, the text that is no age and the empty ones still last",
       4,
       true,
       {8, 3, 1, 2, 7, 5, 4, 0, 6, 9}},
      {"reckoned age, the first age of a span", 5, false, {5, 3, 1, 0, 2, 4, 6, 7, 8, 9}},
      {"estimated birth as dates", 6, false, {8, 5, 3, 2, 0, 1, 4, 6, 7, 9}},
      {"problem", 7, false, {5, 3, 8, 0, 1, 2, 4, 6, 7, 9}},
      {"problem descending", 7, true, {8, 3, 5, 0, 1, 2, 4, 6, 7, 9}},
  };
  for (const auto& c : kCases) {
    ReportView view(rows);
    view.Sort(c.column, c.descending);
    EXPECT_EQ(view.Order(), c.order) << c.what;
    EXPECT_EQ(view.SortColumn(), c.column);
  }
}

TEST(ReportView, EqualCellsStayInFileOrderEitherWay) {
  // Many rows of three ids, so that a sort that is not stable shows.
  std::vector<Cells> cells;
  for (int i = 0; i < 300; ++i)
    cells.push_back({i % 3 == 0 ? "I7" : (i % 3 == 1 ? "i7" : "I007"),
                     "Ann",
                     "BIRT",
                     i % 2 == 0 ? "1800" : "",
                     "",
                     "",
                     "",
                     "",
                     {}});
  const std::vector<ReportRow> rows = Rows(cells);
  for (const bool descending : {false, true}) {
    ReportView view(rows);
    view.Sort(1, descending);  // every name alike: file order
    for (std::uint32_t i = 0; i < rows.size(); ++i)
      ASSERT_EQ(view.Order()[i], i);
    view.Sort(3, descending);  // the dated rows, then the empty dates, each in file order
    for (std::uint32_t i = 0; i < 150; ++i) {
      ASSERT_EQ(view.Order()[i], 2 * i);
      ASSERT_EQ(view.Order()[150 + i], 2 * i + 1);
    }
    view.Sort(0, descending);  // i7 and I7 and I007 alike but for their bytes
    std::vector<std::string_view> ids;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      ids.push_back(rows[view.Order()[i]].id);
      if (i > 0 && ids[i] == ids[i - 1]) {
        ASSERT_LT(view.Order()[i - 1], view.Order()[i]);
      }
    }
    const std::vector<std::string_view> runs = {ids[0], ids[100], ids[200]};
    EXPECT_EQ(runs, descending ? (std::vector<std::string_view>{"i7", "I7", "I007"})
                               : (std::vector<std::string_view>{"I007", "I7", "i7"}));
  }
}

TEST(ReportView, FiltersByIdNameOrProblemAndByTheProblem) {
  const std::vector<ReportRow> rows = Rows(kFixture);
  using Rows = RowChoice::Rows;
  const struct {
    const char* what;
    std::string_view text;
    RowChoice choice;
    Order order;
  } kCases[] = {
      {"no filter", "", {}, {3, 5, 8, 0, 1, 2, 4, 6, 7, 9}},
      {"blanks only", "  \t", {}, {3, 5, 8, 0, 1, 2, 4, 6, 7, 9}},
      {"name in any case", "SMITH", {}, {3, 2}},
      {"accents or none, either way", "elise", {}, {5, 0, 1, 4}},
      {"an accented capital typed", "\xc3\x89LISE", {}, {5, 0, 1, 4}},
      {"beyond ASCII in the name", "k\xc3\xb6nig", {}, {9}},
      {"blanks at either end left out", "  konig ", {}, {9}},
      {"blanks inside kept", "dora  smith", {}, {}},
      {"id", "i9", {}, {8, 7}},
      {"problem text", "BEFORE THE BIRTH", {}, {8}},
      {"not the other columns", "1800", {}, {}},
      {"not the event", "CENS", {}, {}},
      {"rows with a problem", "", {Rows::kWithProblem}, {3, 5, 8}},
      {"rows without a problem", "", {Rows::kWithoutProblem}, {0, 1, 2, 4, 6, 7, 9}},
      {"one kind", "", {Rows::kOfKind, ProblemKind::kDeathBeforeBirth}, {3, 8}},
      {"a kind and a text, both", "emil", {Rows::kOfKind, ProblemKind::kDeathBeforeBirth}, {8}},
      {"a kind and a text, neither alone",
       "elise",
       {Rows::kOfKind, ProblemKind::kDeathBeforeBirth},
       {}},
      {"a kind no row has", "", {Rows::kOfKind, ProblemKind::kOver120}, {}},
  };
  for (const auto& c : kCases) {
    ReportView view(rows);
    view.Filter("dora", {Rows::kWithProblem});  // a filter before leaves no trace
    view.Filter(c.text, c.choice);
    EXPECT_EQ(view.Order(), c.order) << c.what;
  }
}

TEST(ReportView, ASortKeepsTheFilterAndAFilterTheSort) {
  const std::vector<ReportRow> rows = Rows(kFixture);
  ReportView view(rows);
  view.Filter("dupont", {});
  view.Sort(0, false);
  EXPECT_EQ(view.Order(), (Order{5, 1, 4, 0}));  // I02 I2 I2 I10
  view.Filter("dupont", {RowChoice::Rows::kWithoutProblem});
  EXPECT_EQ(view.Order(), (Order{1, 4, 0}));
  EXPECT_TRUE(view.Descending() == false && view.SortColumn() == 0);
  view.Sort(0, true);
  EXPECT_EQ(view.Order(), (Order{0, 1, 4}));
  view.Filter("", {});
  EXPECT_EQ(view.Order(), (Order{9, 0, 7, 8, 2, 1, 4, 5, 3, 6}));
}

TEST(ReportView, AnEmptyReportShowsNoRows) {
  const std::vector<ReportRow> rows;
  ReportView view(rows);
  for (int column = -1; column < 8; ++column) {
    view.Sort(column, column % 2 == 0);
    view.Filter("x", {});
    EXPECT_TRUE(view.Order().empty());
  }
}

TEST(TextMatch, HoldsTheTextFoldedAnywhereInTheCell) {
  const struct {
    std::string_view typed, cell;
    bool holds;
  } kCases[] = {
      {"smi", "Dora Smith", true},
      {"SMI", "dora smith", true},
      {"\xc3\xa6r\xc3\xb8", "Anna \xc3\x86R\xc3\x98", true},           // ærø in ÆRØ
      {"aero", "Anna \xc3\x86r\xc3\xb8", true},                        // plain letters match too
      {"\xd0\xb8\xd0\xb2", "\xd0\x98\xd0\x92\xd0\x90\xd0\x9d", true},  // ив in ИВАН
      {"\xd0\xb8\xd0\xb2", "Ivan", false},
      {"elise", "Marie \xc3\x89lise", true},  // an accent after plain letters
      {"strasse",
       "Stra\xc3\x9f"
       "e",
       true},                   // ß as ss
      {"e", "\xc3\x89", true},  // shorter folded than written
      {"smith", "Smit", false},
      {"", "anything", true},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(TextMatch(c.typed).Holds(c.cell), c.holds) << c.typed << " in " << c.cell;
}

}  // namespace
}  // namespace orvane::gedcom
