#include "gedcom/report.h"

#include <gtest/gtest.h>

#include <fstream>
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
