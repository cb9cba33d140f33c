// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/report.h"

#include "gedcom/encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace orvane::gedcom {
namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(ORVANE_GEDCOM_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// A small tree whose every count is known: Ann has a birth, a census and a
// burial before her death; Bert has no birth, and a burial with an age (an
// estimate, and a birth for the annotated copy); Cara is born after her
// mother Ann's death.
constexpr std::string_view kTree =
    "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"                      // 1-4
    "0 @I1@ INDI\n1 NAME Ann /Bell/\n"                                  // 5-6
    "1 BIRT\n2 DATE 6 JUN 1801\n"                                       // 7-8
    "1 CENS\n2 DATE 1841\n2 AGE 40y\n"                                  // 9-11
    "1 DEAT\n2 DATE 1 JAN 1850\n"                                       // 12-13
    "1 BURI\n2 DATE 31 DEC 1849\n"                                      // 14-15
    "1 _UID 1\n"                                                        // 16
    "0 @I2@ INDI\n1 NAME Bert /Bell/\n"                                 // 17-18
    "1 BURI\n2 DATE 12 MAR 1880\n2 AGE 80y\n"                           // 19-21
    "1 OCCU Miller\n"                                                   // 22: no date, no row
    "1 FOO x\n"                                                         // 23
    "0 @I3@ INDI\n1 NAME Cara /Bell/\n"                                 // 24-25
    "1 BIRT\n2 DATE 1851\n"                                             // 26-27
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 CHIL @I9@\n"  // 28-32
    "1 MARR\n2 DATE 1825\n"                                             // 33-34
    "0 TRLR\n";

TEST(MakeReport, GivesTheRowsSummaryWarningsAndAnnotationsAsValues) {
  const Report r = MakeReport(kTree);
  ASSERT_EQ(r.error, TreeError::kNone);
  const ReportSummary& s = r.summary;
  EXPECT_EQ(s.people, 3u);
  EXPECT_EQ(s.families, 1u);
  EXPECT_EQ(s.events, 8u);       // BIRT CENS DEAT BURI, BURI OCCU, BIRT, MARR
  ASSERT_EQ(r.rows.size(), 8u);  // 4 + 1 + 1 of the people, MARR for each spouse
  EXPECT_EQ(s.rows, 8u);
  EXPECT_EQ(s.rows_estimated, 2u);    // Ann's census, Bert's burial
  EXPECT_EQ(s.births_estimated, 1u);  // Bert
  EXPECT_EQ(s.rows_with_problems, 2u);
  EXPECT_EQ(s.Problems(ProblemKind::kBurialBeforeDeath), 1u);
  EXPECT_EQ(s.Problems(ProblemKind::kAfterMotherDeath), 1u);
  EXPECT_EQ(s.Problems(ProblemKind::kDeathBeforeBirth), 0u);

  EXPECT_EQ(r.rows[3].id, "I1");
  EXPECT_EQ(r.rows[3].event, "BURI");
  EXPECT_EQ(r.rows[3].problem, ProblemText(ProblemKind::kBurialBeforeDeath));
  EXPECT_TRUE(r.rows[3].problems.Has(ProblemKind::kBurialBeforeDeath));
  EXPECT_FALSE(r.rows[3].problems.Has(ProblemKind::kBeforeBirth));
  // Each person's own rows, then those of the families they are a spouse in.
  EXPECT_EQ(r.rows[4].id, "I1");
  EXPECT_EQ(r.rows[4].event, "MARR");
  EXPECT_EQ(r.rows[5].id, "I2");
  EXPECT_EQ(r.rows[5].birth_estimated, "BET 10 MAR 1799 AND 12 MAR 1800");
  EXPECT_EQ(r.rows[6].id, "I2");
  EXPECT_EQ(r.rows[6].event, "MARR");
  EXPECT_EQ(r.rows[7].id, "I3");
  EXPECT_TRUE(r.rows[7].problems.Has(ProblemKind::kAfterMotherDeath));

  ASSERT_EQ(r.warnings.size(), 3u);
  EXPECT_EQ(r.warnings[0].line, 16u);
  EXPECT_EQ(r.warnings[0].kind, WarningKind::kUserTag);
  EXPECT_EQ(r.warnings[1].line, 23u);
  EXPECT_EQ(r.warnings[1].kind, WarningKind::kUnknownTag);
  EXPECT_EQ(r.warnings[1].message, "unknown tag FOO passed over");
  EXPECT_EQ(r.warnings[2].line, 32u);
  EXPECT_EQ(r.warnings[2].kind, WarningKind::kNoSuchPerson);
  EXPECT_EQ(s.Warnings(WarningKind::kUnknownTag), 1u);
  EXPECT_EQ(s.Warnings(WarningKind::kNoSuchPerson), 1u);
  EXPECT_EQ(s.Warnings(WarningKind::kNotALine), 0u);

  ASSERT_EQ(r.annotations.size(), 1u);
  EXPECT_EQ(r.annotations[0].after.number, 23u);
  const std::string copy = AnnotatedCopy(kTree, r);
  const std::string added = "2 DATE BET 10 MAR 1799 AND 12 MAR 1800\n";
  EXPECT_NE(copy.find("1 FOO x\n1 BIRT\n" + added), std::string::npos) << copy;
}

// The CSV handed out as the rows come (the command line's), on one thread
// or many, is the CSV of the kept rows, for real trees.
TEST(MakeReport, StreamedCsvIsTheKeptRowsCsv) {
  for (const char* name : {"royal92.ged", "washington.ged", "ansel.ged", "utf16le.ged"}) {
    const std::string bytes = Fixture(name);
    const Report kept = MakeReport(bytes);
    ASSERT_EQ(kept.error, TreeError::kNone) << name;
    ASSERT_FALSE(kept.rows.empty()) << name;
    for (const unsigned threads : {1u, 0u}) {
      for (const char delimiter : {',', ';'}) {
        ReportSettings settings;
        settings.keep_rows = false;
        settings.threads = threads;
        settings.csv_delimiter = delimiter;
        std::string csv;
        settings.csv = [&](std::string_view text) { csv += text; };
        const Report streamed = MakeReport(bytes, settings);
        EXPECT_TRUE(streamed.rows.empty());
        EXPECT_TRUE(csv == ReportCsv(kept, delimiter)) << name;
        EXPECT_EQ(streamed.summary.rows, kept.rows.size()) << name;
        EXPECT_EQ(streamed.summary.problems, kept.summary.problems) << name;
        EXPECT_TRUE(AnnotatedCopy(bytes, streamed) == AnnotatedCopy(bytes, kept)) << name;
      }
    }
  }
}

TEST(MakeReport, CountsEachProblemKindOnceARowAndQuotesTheCsv) {
  const Report r = MakeReport(
      "0 HEAD\n0 @I1@ INDI\n1 NAME Ann \"Nan\" /Bell, Jr/\n1 BIRT\n2 DATE 1900\n"
      "1 CENS\n2 DATE 1800\n2 AGE 130y\n1 CENS\n2 DATE 1 JUNX 1850\n0 TRLR\n");
  ASSERT_EQ(r.rows.size(), 3u);
  // Before the birth, and an age over 120: two kinds in one row.
  EXPECT_TRUE(r.rows[1].problems.Has(ProblemKind::kBeforeBirth));
  EXPECT_TRUE(r.rows[1].problems.Has(ProblemKind::kOver120));
  EXPECT_TRUE(r.rows[2].problems.Has(ProblemKind::kDateUnreadable));
  EXPECT_EQ(r.rows[2].problem, "cannot read the date '1 JUNX 1850'");
  EXPECT_EQ(r.summary.rows_with_problems, 2u);
  EXPECT_EQ(r.summary.Problems(ProblemKind::kOver120), 1u);
  std::string record;
  AppendCsvRecord(r.rows[2], ',', record);
  EXPECT_EQ(record,
            "I1,\"Ann \"\"Nan\"\" Bell, Jr\",CENS,1 JUNX 1850,,,,cannot read the date "
            "'1 JUNX 1850'\n");
  EXPECT_EQ(CsvHeader('\t'),
            "id\tname\tevent\tdate\tage\tage_reckoned\tbirth_estimated\tproblem\n");
}

TEST(MakeReport, SaysWhyThereIsNoTree) {
  for (const std::string_view bytes : {"", "id,name\n1,Ann\n", "1 HEAD\n"}) {
    bool called = false;
    ReportSettings settings;
    settings.csv = [&](std::string_view) { called = true; };
    const Report r = MakeReport(bytes, settings);
    EXPECT_EQ(r.error, TreeError::kNotGedcom) << bytes;
    EXPECT_FALSE(called) << bytes;  // no report at all, not even its header
    EXPECT_EQ(TreeErrorText(r.error), "not a GEDCOM file: it does not begin with 0 HEAD");
  }
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

std::string RowIds(const Report& r) {
  std::string ids;
  for (const ReportRow& row : r.rows)
    ids += std::string(row.id) + " " + std::string(row.event) + "; ";
  return ids;
}

// Bert's record begins with a first line that is amiss in one way or
// another. It is read as his where it plainly is his, with a warning; else
// his lines are passed over with one warning. Never do they go to Anna,
// whose estimated birth stays after her own last line.
TEST(MakeReport, NeverAttachesLinesToTheRecordBefore) {
  struct Case {
    std::string header;
    bool read;            // Bert's record read
    const char* warning;  // at line 10; empty: none
  } const cases[] = {
      {"0 @I2@ INDI", true, ""},
      {"0 @I2@INDI", true,
       "read as the record @I2@ INDI despite no blank after its cross-reference"},
      {"0@I2@ INDI", true, "read as the record @I2@ INDI despite no blank after its level"},
      {"0  @I2@  INDI", true,
       "read as the record @I2@ INDI despite more than one blank after its level, more than one "
       "blank after its cross-reference"},
      {"00 @I2@ INDI", true, "read as the record @I2@ INDI despite leading zeros in its level"},
      {"\xEF\xBB\xBF"
       "0 @I2@ INDI",
       true, "read as the record @I2@ INDI despite a byte-order mark before it"},
      {"O @I2@ INDI", false,
       "cannot read the record that begins here: 5 lines passed over, up to the next record"},
      {"0 @I2 INDI", false,
       "cannot read the record that begins here: 5 lines passed over, up to the next record"},
      {"@I2@ INDI", false,
       "cannot read the record that begins here: 5 lines passed over, up to the next record"},
      {"0 @I2@", false,
       "cannot read the record that begins here: 5 lines passed over, up to the next record"},
      {"0", false,
       "cannot read the record that begins here: 5 lines passed over, up to the next record"},
      {"0 CONC x", false, ""},  // a record of no use: it continues nothing
  };
  for (const Case& c : cases) {
    const std::string bytes =
        "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n"
        "0 @I1@ INDI\n1 NAME Anna /Alt/\n1 CENS\n2 DATE 1851\n2 AGE 40y\n" +
        c.header +
        "\n1 NAME Bert /Alt/\n1 BURI\n2 DATE 1900\n2 AGE 80y\n"  // 11-14
        "0 @I3@ INDI\n1 NAME Cara /Alt/\n1 DEAT\n2 DATE 1901\n0 TRLR\n";
    const Report r = MakeReport(bytes);
    ASSERT_EQ(r.error, TreeError::kNone) << c.header;
    EXPECT_EQ(RowIds(r), c.read ? "I1 CENS; I2 BURI; I3 DEAT; " : "I1 CENS; I3 DEAT; ") << c.header;
    if (c.read) {
      ASSERT_EQ(r.rows.size(), 3u);
      EXPECT_EQ(r.rows[1].name, "Bert Alt");
    }
    if (*c.warning) {
      ASSERT_EQ(r.warnings.size(), 1u) << c.header;
      EXPECT_EQ(r.warnings[0].line, 10u) << c.header;
      EXPECT_EQ(r.warnings[0].message, c.warning) << c.header;
      EXPECT_EQ(r.warnings[0].kind,
                c.read ? WarningKind::kHeaderRepaired : WarningKind::kRecordUnread);
    } else {
      EXPECT_TRUE(r.warnings.empty()) << c.header;
    }
    ASSERT_EQ(r.annotations.size(), c.read ? 2u : 1u) << c.header;
    EXPECT_EQ(r.annotations[0].after.number, 9u) << c.header;  // Anna's AGE
    if (c.read) {
      EXPECT_EQ(r.annotations[1].after.number, 14u) << c.header;  // Bert's AGE
    }
    const std::string copy = AnnotatedCopy(bytes, r);
    EXPECT_NE(copy.find("2 AGE 40y\n1 BIRT\n2 DATE BET 2 JAN 1810 AND 31 DEC 1811\n"),
              std::string::npos)
        << copy;
  }
}

// A file that ends without its trailer may have been cut short: one warning
// says so, naming the last line where it ends in the middle of one.
TEST(MakeReport, WarnsOfAFileThatMayBeIncomplete) {
  struct Case {
    const char* tail;
    const char* rows;
    std::uint64_t line;  // of the warning; 0: none
    const char* warning;
  } const cases[] = {
      {"0 TRLR\n", "I1 DEAT; ", 0, ""},
      {"0 TRLR", "I1 DEAT; ", 0, ""},
      {"", "I1 DEAT; ", 7, "the file ends without 0 TRLR: it may be incomplete"},
      {"1 BURI\n2 DATE 6 JUN 19", "I1 DEAT; I1 BURI; ", 9,
       "the file ends in the middle of this line, without 0 TRLR: it may be incomplete"},
      {"0 TRLR\n0 @I2@ INDI\n1 BURI\n2 DATE 1905\n", "I1 DEAT; I2 BURI; ", 11,
       "the file ends without 0 TRLR: it may be incomplete"},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string(
                                  "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Ann\n1 DEAT\n"
                                  "2 DATE 1900\n2 AGE 70y\n") +
                              c.tail;
    const Report r = MakeReport(bytes);
    ASSERT_EQ(r.error, TreeError::kNone) << c.tail;
    EXPECT_EQ(RowIds(r), c.rows) << c.tail;
    if (c.line == 0) {
      EXPECT_TRUE(r.warnings.empty()) << c.tail;
      continue;
    }
    ASSERT_EQ(r.warnings.size(), 1u) << c.tail;
    EXPECT_EQ(r.warnings[0].line, c.line) << c.tail;
    EXPECT_EQ(r.warnings[0].kind, WarningKind::kIncomplete) << c.tail;
    EXPECT_EQ(r.warnings[0].message, c.warning) << c.tail;
  }
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

// Every day of a common and a leap year, as a day, its month and its year,
// with ages in months, in years and to the day: every row gets an estimate,
// and the annotated copy a birth, but where the user gave both the day and
// the age to the day and the birth they make is no real day, which the
// window's encode step refuses too.
TEST(MakeReport, EstimatesABirthForEveryDayOfTheYear) {
  constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                        "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  constexpr std::array<std::string_view, 7> kAges = {"1m",  "3m",  "6m",       "10m",
                                                     "40y", "60y", "40y 2m 5d"};
  struct Row {
    std::string date;
    std::string_view age;
    bool exact;  // a day and an age to the day
  };
  std::vector<Row> grid;
  std::string bytes = "0 HEAD\n1 CHAR UTF-8\n";
  std::uint64_t line = 2;
  std::vector<std::uint64_t> age_lines;
  for (const int year : {1851, 1852}) {
    for (int month = 1; month <= 12; ++month) {
      const int days = DaysInMonth(Calendar::kGregorian, year, month);
      for (int day = 1; day <= days; ++day) {
        const std::string m(kMonths[static_cast<std::size_t>(month - 1)]);
        const std::string y = std::to_string(year);
        for (const std::string& date : {std::to_string(day) + " " + m + " " + y, m + " " + y, y}) {
          for (const std::string_view age : kAges) {
            grid.push_back({date, age, date.size() > 8 && age == "40y 2m 5d"});
            bytes += "0 @I" + std::to_string(grid.size()) + "@ INDI\n1 BURI\n2 DATE " + date +
                     "\n2 AGE " + std::string(age) + "\n";
            line += 4;
            age_lines.push_back(line);
          }
        }
      }
    }
  }
  bytes += "0 TRLR\n";
  const Report r = MakeReport(bytes);
  ASSERT_EQ(r.rows.size(), grid.size());
  std::set<std::uint64_t> annotated;
  for (const Annotation& a : r.annotations)
    annotated.insert(a.after.number);
  std::set<std::string> refused;
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const ReportRow& row = r.rows[i];
    const std::string what = grid[i].date + " / " + std::string(grid[i].age);
    ASSERT_EQ(row.date, grid[i].date);
    if (!row.birth_estimated.empty()) {
      EXPECT_TRUE(row.problem.empty()) << what << ": " << row.problem;
      EXPECT_TRUE(row.birth_estimated.starts_with(grid[i].exact ? "CAL " : "BET ")) << what;
      EXPECT_TRUE(annotated.contains(age_lines[i])) << what;
      continue;
    }
    EXPECT_TRUE(grid[i].exact) << what << ": " << row.problem;
    EXPECT_EQ(row.problem, ProblemText(ProblemKind::kEncodeRefused)) << what;
    EXPECT_FALSE(annotated.contains(age_lines[i])) << what;
    refused.insert(grid[i].date);
  }
  // Less 5 days, 2 months and 40 years: 4 and 5 MAY 1851 are 29 and 30 FEB
  // 1811; 4 MAY 1852 is 29 FEB 1812, a leap day; 3 MAY 1851 is 28 FEB.
  EXPECT_TRUE(refused.contains("4 MAY 1851"));
  EXPECT_TRUE(refused.contains("5 MAY 1851"));
  EXPECT_FALSE(refused.contains("4 MAY 1852"));
  EXPECT_FALSE(refused.contains("3 MAY 1851"));
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

TEST(CleanName, TakesOutOnlyTheSlashesAroundTheSurname) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"Veit /Bach/", "Veit Bach"},
      {"/Bach/", "Bach"},
      {"John /Smith/ Jr", "John Smith Jr"},
      {"John/Smith/", "John Smith"},
      {"John/Smith/ Jr", "John Smith Jr"},
      {"Ann /Bell", "Ann Bell"},
      {"Ann //", "Ann"},
      {"  Anne   Marie\t/Bell/ ", "Anne Marie Bell"},
      {"http://x", "http://x"},
      {"Jean-Luc a/b/c", "Jean-Luc a/b/c"},
      {"Mary /Smith/ and/or Jones", "Mary Smith and/or Jones"},
      {"AC/DC", "AC/DC"},
  };
  for (const auto& [name, want] : cases)
    EXPECT_EQ(CleanName(name), want) << name;
}

// Cells a spreadsheet would read as a formula are written as text.
TEST(AppendCsvRecord, WritesFormulaLikeCellsAsText) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tAnn", "'\tAnn"},
      {"\rAnn", "\"'\rAnn\""},
      {"Ann = Bell", "Ann = Bell"},
      {"Ann-Marie", "Ann-Marie"},
  };
  for (const auto& [name, cell] : cases) {
    ReportRow row;
    row.name = name;
    row.event = "BURI";
    std::string record;
    AppendCsvRecord(row, ',', record);
    EXPECT_EQ(record, "," + std::string(cell) + ",BURI,,,,,\n") << name;
  }
  // A tab cell, tab-delimited, is also quoted.
  ReportRow row;
  row.id = "\tI1";
  std::string record;
  AppendCsvRecord(row, '\t', record);
  EXPECT_EQ(record, "\"'\tI1\"\t\t\t\t\t\t\t\n");
}

// A field is quoted for a delimiter, a quote or a line end anywhere in it,
// in a long field as in a short one; bytes near them (and the bytes of
// UTF-8) leave it plain.
TEST(AppendCsvRecord, QuotesAFieldWhereverItsMarkStands) {
  const auto quoted = [](std::string_view v) {
    std::string q = "\"";
    for (const char c : v)
      q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  };
  for (const char delimiter : {',', ';', '\t', '|'}) {
    const std::string d(1, delimiter);
    for (const char mark : {delimiter, '"', '\r', '\n'}) {
      for (std::size_t at = 4; at < 24; ++at) {
        std::string name = "Ann \xC3\xA9lise Bront\xC3\xAB of Haworth";
        name[at] = mark;
        ReportRow row;
        row.id = "I1";
        row.name = name;
        std::string record;
        AppendCsvRecord(row, delimiter, record);
        EXPECT_EQ(record, "I1" + d + quoted(name) + d + d + d + d + d + d + "\n")
            << static_cast<int>(delimiter) << " " << static_cast<int>(mark) << " at " << at;
      }
    }
    for (const char near : {'!', '#', '+', '-', ':', '<', '\x0B', '\x0C', '\x7F', '\x80', '\xFF'}) {
      if (near == delimiter)
        continue;
      const std::string name = std::string("Ann Bell of the parish ") + near + " church";
      ReportRow row;
      row.name = name;
      std::string record;
      AppendCsvRecord(row, delimiter, record);
      EXPECT_EQ(record, d + name + d + d + d + d + d + d + "\n") << static_cast<int>(near);
    }
  }
}

TEST(MakeReport, WarnsOfAKnownTagUnderTheWrongRecord) {
  const Report r = MakeReport(
      "0 HEAD\n0 @I1@ INDI\n1 MARR\n2 DATE 1820\n1 DIV\n1 MARR\n0 @F1@ FAM\n1 HUSB @I1@\n"
      "1 BIRT\n2 DATE 1800\n1 MARR\n2 DATE 1821\n0 TRLR\n");
  std::vector<std::string> warnings;
  for (const Warning& w : r.warnings) {
    EXPECT_EQ(w.kind, w.message.find("in all") == std::string::npos ? WarningKind::kMisplacedTag
                                                                    : WarningKind::kTagCount);
    warnings.push_back(std::to_string(w.line) + ": " + w.message);
  }
  const std::vector<std::string> want = {
      "3: MARR under INDI: it belongs to a FAM record; passed over",
      "5: DIV under INDI: it belongs to a FAM record; passed over",
      "9: BIRT under FAM: it belongs to a INDI record; passed over",
      "3: MARR under INDI passed over on 2 lines in all, the first here",
  };
  EXPECT_EQ(warnings, want);
  ASSERT_EQ(r.rows.size(), 1u);  // the family's own MARR, for its husband
  EXPECT_EQ(r.rows[0].date, "1821");
}

// ANSEL's marks stand before their letter; the names come out in NFC, two
// marks on one letter included.
TEST(ToUtf8, GivesAnselLettersWithTwoMarksInNfc) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xE2"
       "e",
       "\u00E9"},  // e acute
      {"\xE3\xF2"
       "e",
       "\u1EC7"},  // circumflex, dot below: e with both
      {"\xF2\xE3"
       "e",
       "\u1EC7"},  // the other order, the same letter
      {"\xE2\xF1"
       "a",
       "\u0105\u0301"},  // acute and ogonek: a ogonek, then acute
      {"\xF1\xE2"
       "a",
       "\u0105\u0301"},
      {"\xE8\xE5"
       "u",
       "\u01D6"},  // diaeresis, then macron
      {"\xE5\xE8"
       "u",
       "\u1E7B"},                        // macron, then diaeresis: another letter
      {"\xE2\xAC", "\u1EDA"},            // O horn with acute
      {"\xF2\xE2\xAD", "\u1EF0\u0301"},  // U horn, dot below and acute
      {"\xE2\xE2"
       "e",
       "\u00E9\u0301"},  // the same mark twice
      {"\xE8"
       "q",
       "q\u0308"},  // no precomposed character
  };
  for (const auto& [ansel, nfc] : cases)
    EXPECT_EQ(ToUtf8(ansel, Charset::kAnsel), nfc) << ansel;
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

// A value continued without end is cut at 1 MiB, with one warning, and the
// record goes on.
TEST(MakeReport, CutsAValueContinuedPastOneMebibyte) {
  std::string bytes = "0 HEAD\n0 @I1@ INDI\n1 NAME " + std::string(1000, 'a') + "\n";
  for (int i = 0; i < 2000; ++i)
    bytes += "2 CONC " + std::string(1000, 'b') + "\n";  // lines 4 to 2003
  bytes += "1 DEAT\n2 DATE 1900\n0 TRLR\n";
  const Report r = MakeReport(bytes);
  ASSERT_EQ(r.tree.people.size(), 1u);
  const std::string_view name = r.tree.people[0].name;
  EXPECT_EQ(name.size(), 1000u + 1047u * 1000u);  // the CONC lines that fit whole
  EXPECT_EQ(name.find_first_not_of('b', 1000), std::string_view::npos);
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0].kind, WarningKind::kValueCut);
  EXPECT_EQ(r.warnings[0].line, 4u + 1047u);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].event, "DEAT");
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

// A tree of many batches: the progress rises to all the people, and one
// thread gives the very rows of many.
TEST(MakeReport, SaysHowFarItHasComeAndGivesTheSameRowsOnAnyThreads) {
  std::string bytes = "0 HEAD\n";
  const std::size_t people = 50000;
  for (std::size_t i = 1; i <= people; ++i)
    bytes += "0 @I" + std::to_string(i) + "@ INDI\n1 BURI\n2 DATE " +
             std::to_string(1800 + i % 90) + "\n2 AGE " + std::to_string(i % 80) + "y\n";
  bytes += "0 TRLR\n";
  std::vector<std::size_t> done;
  ReportSettings settings;
  settings.progress = [&](std::size_t d, std::size_t all) {
    EXPECT_EQ(all, people);
    done.push_back(d);
  };
  const Report many = MakeReport(bytes, settings);
  ASSERT_FALSE(done.empty());
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(done.back(), people);
  ReportSettings one;
  one.threads = 1;
  const Report alone = MakeReport(bytes, one);
  EXPECT_TRUE(ReportCsv(many) == ReportCsv(alone));
  EXPECT_EQ(many.annotations.size(), alone.annotations.size());
  EXPECT_EQ(many.summary.rows_estimated, people);
}

}  // namespace
}  // namespace orvane::gedcom
