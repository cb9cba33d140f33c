// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/reckon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gedcom/annotate.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {
namespace {

// A copy of a report row that owns its texts, so that the tests can look at it after ReckonTree
// has returned. Reckon fills it by position, so the order of the fields matters.
struct Row {
  std::string id, name, event, date, age, age_reckoned, birth_estimated, problem;
};

// What one run of Reckon gives. The tree is kept as well, so that a test can look into it or
// reckon the same people a second time.
struct Result {
  std::vector<Row> rows;
  std::vector<Annotation> annotations;
  std::vector<std::string> warnings;
  Tree tree;
};

Result Reckon(const std::string& body, const std::string& version = "5.5.1") {
  std::istringstream in("0 HEAD\n1 GEDC\n2 VERS " + version + "\n1 CHAR UTF-8\n" + body +
                        "0 TRLR\n");
  Result r;
  ReadResult read = ReadTree(in, [&](const Warning& w) {
    r.warnings.push_back("line " + std::to_string(w.line) + ": " + w.message);
  });
  EXPECT_TRUE(read.tree) << TreeErrorText(read.error);
  // The failure is already recorded above. An empty result lets the caller's own check on the
  // number of rows stop the test before it indexes into nothing.
  if (!read.tree)
    return r;
  // From here on the tree lives in the result, and `read.tree` holds a moved-from one that must
  // not be reckoned.
  r.tree = std::move(*read.tree);
  r.annotations = ReckonTree(r.tree, [&](const ReportRow& row) {
    r.rows.push_back(Row{std::string(row.id), std::string(row.name), std::string(row.event),
                         row.date, row.age, row.age_reckoned, row.birth_estimated, row.problem});
  });
  return r;
}

// One person's event, reckoned: the person has the birth date `birth` (none
// when empty) and the event `tag` with `date` and `age`.
struct EventCase {
  const char* birth;
  const char* tag;
  const char* date;
  const char* age;
  // The age worked out from the birth date, in contrast to `age`, which is the text as recorded.
  // It is empty when either end of the age is unknown.
  const char* age_reckoned;
  // The birth worked back from the event's date and recorded age, filled in even when the person
  // has a birth date.
  const char* birth_estimated;
  // The problems of the row in one text, joined by "; ", or empty when there are none.
  const char* problem;
};

std::string PersonWith(const EventCase& c) {
  std::string body = "0 @I1@ INDI\n1 NAME Ann /Bell/\n";
  // An empty field leaves its line out altogether, which is different from a DATE or AGE line
  // without a value.
  if (*c.birth)
    body += std::string("1 BIRT\n2 DATE ") + c.birth + "\n";
  body += std::string("1 ") + c.tag + "\n";
  if (*c.date)
    body += std::string("2 DATE ") + c.date + "\n";
  if (*c.age)
    body += std::string("2 AGE ") + c.age + "\n";
  return body;
}

void ExpectEvents(const std::vector<EventCase>& cases, const std::string& version = "5.5.1") {
  for (const EventCase& c : cases) {
    const Result r = Reckon(PersonWith(c), version);
    const std::string what =
        std::string(c.tag) + " " + c.date + " / " + c.age + " / born " + c.birth;
    // A failed assertion returns from this function, so the cases after it are not run.
    ASSERT_FALSE(r.rows.empty()) << what;
    // A dated birth gives a row of its own first, so the event asked about is the last row. The
    // check of its tag below confirms that the right one was taken.
    const Row& row = r.rows.back();
    EXPECT_EQ(row.event, c.tag) << what;
    EXPECT_EQ(row.date, c.date) << what;
    EXPECT_EQ(row.age, c.age) << what;
    EXPECT_EQ(row.age_reckoned, c.age_reckoned) << what;
    EXPECT_EQ(row.birth_estimated, c.birth_estimated) << what;
    EXPECT_EQ(row.problem, c.problem) << what;
  }
}

TEST(ReckonTree, AgeAtTheEventAsTheWindowReckonsIt) {
  // The youngest age runs from the last possible birth to the first possible event day, the oldest
  // the other way round. For 1800 and 1840 the youngest is 31 DEC 1800 to 1 JAN 1840: 1 - 31 + 31
  // = 1 day, no months, 39 years. The oldest is 1 JAN 1800 to 31 DEC 1840, or 40y 11m 30d. For JUN
  // 1800 the borrow is June's 30 days: 6 - 30 + 30 = 6.
  ExpectEvents({
      {"15 MAR 1950", "DEAT", "15 MAR 1990", "", "40y 0m 0d", "", ""},
      // 28-day February: a borrow of one month count adds 31 days.
      {"20 JAN 2000", "CENS", "10 MAR 2000", "", "0y 1m 21d", "", ""},
      {"1 JAN 1999", "CENS", "30 MAR 1999", "", "0y 3m 1d", "", ""},
      {"31 MAY 1999", "CENS", "30 JUN 1999", "", "0y 0m 30d", "", ""},
      // Dates not to the day: the youngest and the oldest age they allow.
      {"1800", "DEAT", "1840", "", "39y 0m 1d to 40y 11m 30d", "", ""},
      {"JUN 1800", "DEAT", "6 JUN 1840", "", "39y 11m 6d to 40y 0m 5d", "", ""},
      {"BET 1800 AND 1801", "RESI", "FROM 1830 TO 1831", "", "28y 0m 1d to 31y 11m 30d", "", ""},
      {"ABT 1 JAN 1800", "OCCU", "EST 1 JAN 1830", "", "30y 0m 0d", "", ""},
      // Birth and event may overlap: the youngest age is then 0.
      {"1800", "CHR", "1800", "", "0y 0m 0d to 0y 11m 30d", "", ""},
      // An open end leaves no oldest or youngest age.
      {"1800", "DEAT", "AFT 1840", "", "", "", ""},
      {"BEF 1800", "DEAT", "1840", "", "", "", ""},
      // Julian dates reckon in their written form, mixed ones in Gregorian
      // (Julian 1 JAN 1700 was Gregorian 11 JAN 1700).
      {"@#DJULIAN@ 10 MAR 1700", "DEAT", "@#DJULIAN@ 10 MAR 1740", "", "40y 0m 0d", "", ""},
      {"@#DJULIAN@ 1 JAN 1700", "DEAT", "11 JAN 1740", "", "40y 0m 0d", "", ""},
      // Dual years are the new-style year.
      {"11 FEB 1731/32", "DEAT", "11 FEB 1772", "", "40y 0m 0d", "", ""},
      // The birth has no age at itself.
      {"", "BIRT", "1 JAN 1800", "", "", "", ""},
  });
}

TEST(ReckonTree, BirthEstimatedFromTheAgeAsTheWindowReckonsIt) {
  // The oldest age gives the first birth day and the youngest age the last. 6 JUN 1841 less 40y
  // 11m 30d is 6 - 30 + 31 (May) = 7, month 5 - 11 + 12 = 6, year 1841 - 40 - 1 = 1800, so 7 JUN
  // 1800. Equal ends are written as CAL, two ends as BET, and a single end as AFT or BEF: someone
  // under 40 was born after 6 JUN 1801. An exact result that is no real day is a problem, while an
  // end of a range moves to a real day.
  ExpectEvents({
      {"", "BURI", "6 JUN 1841", "40y 0m 0d", "", "CAL 6 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "40y", "", "BET 7 JUN 1800 AND 6 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "40y 2m", "", "BET 7 MAR 1801 AND 6 APR 1801", ""},
      {"", "BURI", "6 JUN 1841", "40y 2m 5d", "", "CAL 1 APR 1801", ""},
      {"", "BURI", "5 JAN 2000", "10d", "", "CAL 26 DEC 1999", ""},
      {"", "BURI", "1 MAR 2000", "1d", "", "CAL 28 FEB 2000", ""},
      {"", "BURI", "15 JUN 2000", "6m", "", "BET 16 NOV 1999 AND 15 DEC 1999", ""},
      {"", "BURI", "15 JUN 2000", "2w", "", "BET 26 MAY 2000 AND 1 JUN 2000", ""},
      {"", "BURI", "JUN 1841", "40y", "", "BET 2 JUN 1800 AND 30 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "< 40y", "", "AFT 6 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "> 40y", "", "BEF 6 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "CHILD", "", "AFT 6 JUN 1833", ""},
      {"", "BURI", "6 JUN 1841", "INFANT", "", "AFT 6 JUN 1840", ""},
      {"", "BURI", "6 JUN 1841", "STILLBORN", "", "CAL 6 JUN 1841", ""},
      {"", "BURI", "BEF 6 JUN 1841", "40y", "", "BEF 6 JUN 1801", ""},
      {"", "BURI", "6 JUN 1841", "76", "", "BET 7 JUN 1764 AND 6 JUN 1765",
       "the age '76' is not of the GEDCOM form: read as 76y"},
      {"", "BURI", "@#DJULIAN@ 6 JUN 1741", "40y 0m 0d", "", "CAL @#DJULIAN@ 6 JUN 1701", ""},
      // The encode step refuses a reckoned birth that is no real date.
      {"", "BURI", "31 MAR 2000", "1m 0d", "", "", "Invalid argument to date encode"},
      {"", "BURI", "1 JAN 1999", "1m 1d", "", "", "Invalid argument to date encode"},
      {"", "BURI", "1 JUN 500", "999y 0m 0d", "", "",
       "Invalid argument to date encode; an age over 120 at the event"},
      // The oldest end of 40y from 1 MAR is (1800, 2, 30), an end the
      // program chose: the first real day after it stands for it.
      {"", "BURI", "1 MAR 1841", "40y", "", "BET 1 MAR 1800 AND 1 MAR 1801", ""},
      // The infant burial of a parish register: the latest end, 31 FEB, is
      // the last real day of February.
      {"", "BURI", "1905", "10m", "", "BET 2 FEB 1904 AND 28 FEB 1905", ""},
      {"", "BURI", "29 FEB 1760", "60y", "", "BET 1 MAR 1699 AND 28 FEB 1700", ""},
      {"", "BURI", "@#DJULIAN@ 29 FEB 1760", "60y", "",
       "BET @#DJULIAN@ 1 MAR 1699 AND @#DJULIAN@ 29 FEB 1700", ""},
      {"", "BURI", "JUN 1851", "40y", "", "BET 2 JUN 1810 AND 30 JUN 1811", ""},
      // A dual year that is not of the usual form allows either year.
      {"", "BURI", "11 JUN 1731/32", "40y 0m 0d", "", "BET 11 JUN 1691 AND 11 JUN 1692",
       "the dual year 1731/32 is not of a day of 1 JAN to 24 MAR: read as either year"},
      {"", "BURI", "11 FEB 1731/33", "", "", "",
       "the dual year 1731/33 does not end in the next year: read as either year"},
      {"1 JAN 1690", "BURI", "1815/1816", "", "125y 0m 0d to 126y 11m 30d", "",
       "the dual year 1815/1816 is not of a day of 1 JAN to 24 MAR: read as either year; an age "
       "over 120 at the event"},
      {"", "BURI", "6 JUN 1841", "1000y", "", "",
       "the age '1000y' is beyond what can be reckoned; an age over 120 at the event"},
      // An age without a date estimates nothing.
      {"", "BURI", "", "40y", "", "", ""},
  });
  // The same burial in a 7.0 file: the estimate must name the calendar by its keyword, as the
  // escape belongs to 5.5.1.
  ExpectEvents({{"", "BURI", "JULIAN 6 JUN 1741", "40y 0m 0d", "", "CAL JULIAN 6 JUN 1701", ""}},
               "7.0");
}

TEST(ReckonTree, ProblemsOfAPersonsOwnEvents) {
  // The recorded age is checked through the birth it implies: 40y in 1841 allows births up to 6
  // JUN 1801, so a birth on that day agrees and one a day later does not. The limit of 120 years
  // is passed by one day, at 120y 0m 1d, and a recorded age such as 121y passes it without any
  // birth date. An event before the birth gets a problem instead of a negative age, and a death
  // has its own wording.
  ExpectEvents({
      {"1 JAN 1790", "BURI", "6 JUN 1841", "40y", "51y 5m 5d", "BET 7 JUN 1800 AND 6 JUN 1801",
       "the recorded age disagrees with the birth date"},
      // The spans just meet.
      {"6 JUN 1801", "BURI", "6 JUN 1841", "40y", "40y 0m 0d", "BET 7 JUN 1800 AND 6 JUN 1801", ""},
      {"7 JUN 1801", "BURI", "6 JUN 1841", "40y", "39y 11m 29d", "BET 7 JUN 1800 AND 6 JUN 1801",
       "the recorded age disagrees with the birth date"},
      {"1900", "CENS", "1890", "", "", "", "the event is before the birth"},
      {"1900", "DEAT", "1899", "", "", "", "death before birth"},
      {"1 JAN 1800", "DEAT", "1 JAN 1920", "", "120y 0m 0d", "", ""},
      {"1 JAN 1800", "DEAT", "2 JAN 1920", "", "120y 0m 1d", "", "an age over 120 at the event"},
      {"1700", "DEAT", "1850", "", "149y 0m 1d to 150y 11m 30d", "",
       "an age over 120 at the event"},
      {"", "DEAT", "1850", "121y", "", "BET 2 JAN 1728 AND 31 DEC 1729",
       "an age over 120 at the event"},
      {"", "DEAT", "SUBMITTED", "", "", "", "cannot read the date 'SUBMITTED'"},
      {"", "DEAT", "1850", "forty", "", "", "cannot read the age 'forty'"},
      {"1800", "DEAT", "@#DFRENCH R@ 1 VEND 12", "40y", "", "",
       "the date '@#DFRENCH R@ 1 VEND 12' is not reckoned: French republican calendar"},
      {"", "DEAT", "HEBREW 1 TSH 5600", "", "", "",
       "the date 'HEBREW 1 TSH 5600' is not reckoned: Hebrew calendar"},
      {"", "DEAT", "ABT 44 B.C.", "", "", "",
       "the date 'ABT 44 B.C.' is not reckoned: a year before the common era"},
      {"", "DEAT", "(in the great frost)", "", "", "",
       "the date '(in the great frost)' is not reckoned: a date phrase"},
  });
}

TEST(ReckonTree, BurialBeforeDeath) {
  // For I1 the burial is a day before the death. For I2 it is dated to the month, and a problem
  // needs the whole span to lie before the death.
  const Result r = Reckon(
      "0 @I1@ INDI\n1 DEAT\n2 DATE 10 MAR 1850\n1 BURI\n2 DATE 9 MAR 1850\n"
      "0 @I2@ INDI\n1 DEAT\n2 DATE 10 MAR 1850\n1 BURI\n2 DATE MAR 1850\n");
  // The rows come person by person, the death before the burial, so the burials are rows 1 and 3.
  ASSERT_EQ(r.rows.size(), 4u);
  EXPECT_EQ(r.rows[1].problem, "burial before death");
  EXPECT_EQ(r.rows[3].problem, "");  // March 1850 may be after the 10th
}

TEST(ReckonTree, FamilyEventsGiveARowToEachSpouseWithTheirOwnAge) {
  // The ages stand below HUSB and WIFE inside the event, not below the event itself, so each
  // spouse has to be given the right one. The divorce has no date and an age for the husband
  // alone.
  const Result r = Reckon(
      "0 @I1@ INDI\n1 NAME John  /Smith/ \n1 BIRT\n2 DATE 1 JAN 1800\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1 JAN 1825\n2 HUSB\n3 AGE 25y\n"
      "2 WIFE\n3 AGE 20y 0m 0d\n1 DIV\n2 HUSB\n3 AGE 30y\n");
  // John has his birth, the marriage and the divorce, Mary the marriage alone: a divorce with
  // neither a date nor an age for her gives no row.
  ASSERT_EQ(r.rows.size(), 4u);
  const Row& john = r.rows[1];
  // The slashes around the surname and the spare blanks are gone from the name.
  EXPECT_EQ(john.name, "John Smith");
  EXPECT_EQ(john.event, "MARR");
  EXPECT_EQ(john.age, "25y");
  EXPECT_EQ(john.age_reckoned, "25y 0m 0d");
  // The estimate is made although John has a birth date, and that date, 1 JAN 1800, is the last
  // day it allows, so the two agree.
  EXPECT_EQ(john.birth_estimated, "BET 2 JAN 1799 AND 1 JAN 1800");
  EXPECT_EQ(r.rows[2].event, "DIV");  // an age without a date is a row too
  EXPECT_EQ(r.rows[2].age, "30y");
  EXPECT_EQ(r.rows[2].birth_estimated, "");
  const Row& mary = r.rows[3];
  EXPECT_EQ(mary.id, "I2");
  EXPECT_EQ(mary.event, "MARR");
  EXPECT_EQ(mary.age, "20y 0m 0d");
  EXPECT_EQ(mary.birth_estimated, "CAL 1 JAN 1805");
  // Mary has no birth date: her copy gets the estimate.
  ASSERT_EQ(r.annotations.size(), 1u);
  // John's estimate is in his row but brings no annotation, as his record already has a dated
  // birth.
  EXPECT_EQ(r.annotations[0].date, "CAL 1 JAN 1805");
}

TEST(ReckonTree, ChecksAChildsBirthAgainstItsParents) {
  // Birth and death dates of both parents and the birth of their child. An empty death leaves the
  // DEAT record out, but the births are always written. `problem` names the mother's fault before
  // the father's when both apply.
  struct Case {
    const char* father_birth;
    const char* father_death;
    const char* mother_birth;
    const char* mother_death;
    const char* child_birth;
    const char* problem;
  } const cases[] = {
      {"1 JAN 1880", "", "1 JAN 1900", "", "31 DEC 1911", "born when the mother was under 12"},
      {"1 JAN 1880", "", "1 JAN 1900", "", "1 JAN 1912", ""},
      {"1 JAN 1900", "", "1 JAN 1880", "", "1 JAN 1905", "born when the father was under 12"},
      {"1 JAN 1900", "", "1 JAN 1900", "", "1 JAN 1899",
       "born when the mother was under 12; born when the father was under 12"},
      // Only a certain fault counts: a parent born in 1900 may be 12 at the end of 1912.
      {"1 JAN 1880", "", "1900", "", "1912", ""},
      {"1 JAN 1880", "", "1 JAN 1880", "1 JAN 1900", "1 JAN 1900", ""},
      {"1 JAN 1880", "", "1 JAN 1880", "1 JAN 1900", "2 JAN 1900", "born after the mother's death"},
      {"1 JAN 1880", "1 JAN 1900", "1 JAN 1880", "", "1 JAN 1901", ""},
      {"1 JAN 1880", "1 JAN 1900", "1 JAN 1880", "", "2 JAN 1901",
       "born more than a year after the father's death"},
      {"1 JAN 1880", "1900", "1 JAN 1880", "", "1 JAN 1901", ""},
  };
  for (const Case& c : cases) {
    // Builds one person's record. The births must not be empty, as their DATE line is written
    // without a test.
    const auto person = [](const char* id, const char* birth, const char* death) {
      std::string p = std::string("0 @") + id + "@ INDI\n1 BIRT\n2 DATE " + birth + "\n";
      if (*death)
        p += std::string("1 DEAT\n2 DATE ") + death + "\n";
      return p;
    };
    // The child is the last person and has a single event, so its birth is the last row. It has no
    // FAMC line: the CHIL line of the family alone ties it to its parents. A mother born on 1 JAN
    // 1900 is 11y 11m 30d old on 31 DEC 1911 and 12 the day after, which is where the problem
    // ends.
    const Result r =
        Reckon(person("I1", c.father_birth, c.father_death) +
               person("I2", c.mother_birth, c.mother_death) + person("I3", c.child_birth, "") +
               "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n");
    ASSERT_FALSE(r.rows.empty());
    EXPECT_EQ(r.rows.back().id, "I3");
    EXPECT_EQ(r.rows.back().problem, c.problem) << c.child_birth;
  }
}

TEST(ReckonTree, EstimatesShareTheNarrowestSpan) {
  // I1 has two estimates that overlap and a birth without a date to put them in. I2 has two that
  // lie about nine years apart and no birth at all.
  const Result r = Reckon(
      "0 @I1@ INDI\n1 BIRT\n2 PLAC Leeds\n1 CENS\n2 DATE 6 JUN 1841\n2 AGE 40y\n"
      "1 BURI\n2 DATE 1 JUN 1870\n2 AGE 69y\n1 NOTE the end\n"
      "0 @I2@ INDI\n1 CENS\n2 DATE 6 JUN 1841\n2 AGE 40y\n1 BURI\n2 DATE 1 JUN 1870\n2 AGE 60y\n");
  // CENS: BET 7 JUN 1800 AND 6 JUN 1801; BURI 69y: BET 2 JUN 1800 AND 1 JUN 1801.
  ASSERT_EQ(r.annotations.size(), 1u);
  const Annotation& a = r.annotations[0];
  // The later of the two first days and the earlier of the two last days: 7 JUN 1800 comes from
  // the census and 1 JUN 1801 from the burial.
  EXPECT_EQ(a.date, "BET 7 JUN 1800 AND 1 JUN 1801");
  EXPECT_EQ(a.note, "Estimated by Orvane from the age at CENS and BURI");
  // The estimate goes into the BIRT that is there, so no second one is added.
  EXPECT_FALSE(a.new_birth);
  EXPECT_EQ(a.after.number, 6u);  // the date-less "1 BIRT"
  // I2's estimates (1800-1801 and 1809-1810) share no day.
  ASSERT_EQ(r.rows.size(), 4u);
  // Both rows carry the problem, as neither age can be told to be the wrong one.
  EXPECT_EQ(r.rows[2].problem, "the birth estimates share no date");
  EXPECT_EQ(r.rows[3].problem, "the birth estimates share no date");
}

TEST(ReadTree, PassesOverWhatItCannotUseWithAWarningNamingTheLine) {
  const Result r = Reckon(
      "0 @I1@ INDI\n"        // line 5
      "1 _UID 1234\n"        // 6: user tag
      "2 DATE 1 JAN 1800\n"  // 7: below it, passed over with it
      "1 NAME Ann\n"
      "3 DATE 1 JAN 1800\n"  // 9: a level that jumps
      "4 NOTE x\n"           // 10: still below the jump, no second warning
      "no level\n"           // 11
      "1 FOO bar\n"          // 12: unknown tag
      "1 _UID 5678\n"        // 13: named once, counted at the end
      "1 DEAT\n2 DATE 1 JAN 1850\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I9@\n1 CHIL notapointer\n1 CHIL @VOID@\n");
  const std::vector<std::string> want = {
      "line 6: user tag _UID passed over",
      "line 9: level 3 jumps past level 2, passed over",
      "line 11: not a GEDCOM line, passed over",
      "line 12: unknown tag FOO passed over",
      "line 19: CHIL does not point to a person, passed over",
      "line 18: no person @I9@ in the file, passed over",
      "line 6: user tag _UID passed over on 2 lines in all, the first here",
  };
  EXPECT_EQ(r.warnings, want);
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].event, "DEAT");
}

TEST(ReadTree, ATagBehindNulBytesIsNotTheTagItself) {
  using namespace std::string_literals;
  // The `s` suffix keeps the length of the literal. As a plain C string the body would end at the
  // first NUL byte and the tag would never reach the reader.
  const Result r =
      Reckon("0 @I1@ INDI\n1 \0\0BIRT\n2 DATE 1 JAN 1700\n1 DEAT\n2 DATE 1 JAN 1750\n"s);
  // A reader that dropped the NUL bytes would see a birth in 1700 and give two rows. The DATE line
  // below the unknown tag goes with it and gets no warning of its own.
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].event, "DEAT");
  ASSERT_EQ(r.warnings.size(), 1u);
  EXPECT_EQ(r.warnings[0], "line 6: unknown tag \0\0BIRT passed over"s);
}

TEST(ReadTree, JoinsContinuedValues) {
  // CONC joins its value straight on, so the second blank after the tag is part of the text and
  // keeps "6 JUN" and "1841" apart. CONT puts a line break first.
  const Result r = Reckon(
      "0 @I1@ INDI\n1 NAME Anne Marie\n2 CONC  /Bell/\n1 DEAT\n2 DATE 6 JUN\n3 CONC  1841\n"
      "2 AGE 40y\n3 CONT \n");
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0].name, "Anne Marie Bell");
  EXPECT_EQ(r.rows[0].date, "6 JUN 1841");
  // The empty CONT still adds its line break, and an age with one in it is not of a readable form.
  EXPECT_EQ(r.rows[0].problem, "cannot read the age '40y\n'");
}

TEST(ReadTree, RefusesWhatIsNotGedcom) {
  // A file must begin with HEAD at level 0. Three of these texts miss that by one thing each: the
  // level, the tag, or the level left out.
  for (const char* text : {"", "\n\n", "id,name\n1,Ann\n", "1 HEAD\n", "0 INDI\n", "HEAD\n"}) {
    std::istringstream in(text);
    const ReadResult r = ReadTree(in, [](const Warning&) {});
    EXPECT_FALSE(r.tree) << text;
    EXPECT_EQ(r.error, TreeError::kNotGedcom);
  }
}

// A real tree of each character set reads with its names' accents.
TEST(ReadTree, ReadsTheSampleTrees) {
  // One sample file, the number of people it must give, and one person whose name is checked by
  // id.
  struct Case {
    const char* file;
    std::size_t people;
    const char* id;
    const char* name;
  } const cases[] = {
      {"bronte.ged", 14, "I0001", "Patrick Brontë"},
      {"washington.ged", 529, "I3", "Augustine WASHINGTON"},
      {"royal92.ged", 3010, "I1", "Victoria Hanover"},
  };
  for (const Case& c : cases) {
    // The macro is the directory of the sample files, set by the build. Binary mode keeps the
    // platform from changing line ends or bytes before the reader sees them.
    std::ifstream in(std::string(ORVANE_GEDCOM_FIXTURES) + "/" + c.file, std::ios::binary);
    ASSERT_TRUE(in.is_open()) << c.file;
    std::vector<std::string> warnings;
    const ReadResult r = ReadTree(in, [&](const Warning& w) {
      warnings.push_back(std::to_string(w.line) + ": " + w.message);
    });
    ASSERT_TRUE(r.tree) << c.file;
    EXPECT_EQ(r.tree->people.size(), c.people) << c.file;
    const auto it = std::find_if(r.tree->people.begin(), r.tree->people.end(),
                                 [&](const Person& p) { return p.id == c.id; });
    // The iterator is dereferenced below, so a missing person has to stop the test here.
    ASSERT_NE(it, r.tree->people.end()) << c.file;
    EXPECT_EQ(it->name, c.name) << c.file;
  }
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

// The threaded reckoning gives the rows, in the same order, and the same
// annotations as one person after another, across many batches.
TEST(ReckonTree, ThreadsGiveTheSameReportInFileOrder) {
  std::string body;
  const int people = 40000;  // more than one batch of 8 threads
  for (int i = 1; i <= people; ++i) {
    body += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME P" + std::to_string(i) + "\n";
    // A third of the people have no birth, so there are many annotations to compare. The day stays
    // within 1 to 28, which exists in any month.
    if (i % 3 != 0)
      body += "1 BIRT\n2 DATE " + std::to_string(1 + i % 28) + " MAR " +
              std::to_string(1700 + i % 200) + "\n";
    // The burial year is always 60 years after the birth year, while the recorded age runs from 0
    // to 89, so a large share of the rows has a problem to report.
    body += "1 BURI\n2 DATE 6 JUN " + std::to_string(1760 + i % 200) + "\n2 AGE " +
            std::to_string(i % 90) + "y\n";
    // Each person from the third on is the child of the two before, so the checks against parents
    // reach across the edge of a batch wherever it falls. Parents have lower numbers than their
    // children, so there are no loops.
    if (i > 2)
      body += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" + std::to_string(i - 2) +
              "@\n1 WIFE @I" + std::to_string(i - 1) + "@\n1 CHIL @I" + std::to_string(i) + "@\n";
  }
  const Result r = Reckon(body);
  // Makes sure that the whole body was read, as a short tree would make the comparison below pass
  // on too little.
  ASSERT_EQ(r.tree.people.size(), static_cast<std::size_t>(people));
  // The rows of the plain run in the same text form that the threaded run writes below. The two
  // formats must be changed together.
  std::string sequential;
  for (const Row& row : r.rows)
    sequential += row.id + "," + row.event + "," + row.age_reckoned + "," + row.birth_estimated +
                  "," + row.problem + "\n";
  std::string threaded;
  // This form of ReckonTree takes two callbacks. The first turns a row into text and touches
  // nothing but its own arguments, so it can run on several threads. The second appends to one
  // shared string without a lock, so it depends on being called with one piece at a time, in file
  // order.
  const std::vector<Annotation> annotations = ReckonTree(
      r.tree,
      [](const ReportRow& row, std::string& text) {
        text += std::string(row.id) + "," + std::string(row.event) + "," + row.age_reckoned + "," +
                row.birth_estimated + "," + row.problem + "\n";
      },
      [&](std::string_view text) { threaded += text; });
  // Compared as a plain truth value, since EXPECT_EQ would print and compare line by line two
  // texts of tens of thousands of lines on a failure.
  EXPECT_TRUE(threaded == sequential);
  // The sizes must match before the loop indexes both lists. The order counts too: annotation i
  // has to stand after the same line in both.
  ASSERT_EQ(annotations.size(), r.annotations.size());
  for (std::size_t i = 0; i < annotations.size(); ++i) {
    EXPECT_EQ(annotations[i].after.number, r.annotations[i].after.number);
    EXPECT_EQ(annotations[i].date, r.annotations[i].date);
  }
}

}  // namespace
}  // namespace orvane::gedcom

namespace orvane::gedcom {
namespace {

// The rows that have problems, one line each: "I1 CENS: the event is ...".
std::string ProblemRows(const Result& r) {
  // Rows without a problem are left out, so an empty text means that nobody in the tree has one.
  std::string out;
  for (const Row& row : r.rows)
    if (!row.problem.empty())
      out += row.id + " " + row.event + ": " + row.problem + "\n";
  return out;
}

// A named case: the records, and the exact text that ProblemRows must give for them.
struct CheckCase {
  const char* what;
  std::string body;
  // A borrowed pointer, so a text built at run time must outlive the call of ExpectChecks.
  const char* problems;  // ProblemRows
};

void ExpectChecks(const std::vector<CheckCase>& cases) {
  // The whole text is compared, so a problem on a person or event that the case is not about fails
  // it as well.
  for (const CheckCase& c : cases)
    EXPECT_EQ(ProblemRows(Reckon(c.body)), c.problems) << c.what;
}

// Ann, who died on 1 JUN 1850 (or was buried then, when `tag` is BURI), and
// one more event of hers.
std::string AnnDied(const std::string& event, const std::string& date,
                    const std::string& tag = "DEAT") {
  // The birth is dated to the year 1800, well before the events used here, so that it brings no
  // problem of its own into the result.
  return "0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n1 " + tag + "\n2 DATE 1 JUN 1850\n1 " + event +
         "\n2 DATE " + date + "\n";
}

TEST(ReckonTree, FlagsEventsAfterTheDeathAtTheirBoundary) {
  // A problem needs the first possible day of the event to lie after the death: 1850 may be before
  // 1 JUN, but JUL 1850 cannot be. Burial, cremation, probate and will are expected after a death
  // and are exempt. Without a DEAT, the burial or cremation takes its place, and the problem says
  // so.
  ExpectChecks({
      {"on the day of death", AnnDied("CENS", "1 JUN 1850"), ""},
      {"the day after", AnnDied("CENS", "2 JUN 1850"), "I1 CENS: the event is after the death\n"},
      {"a year that holds the death", AnnDied("RESI", "1850"), ""},
      {"a burial after it", AnnDied("BURI", "9 JUN 1850"), ""},
      {"a cremation after it", AnnDied("CREM", "9 JUN 1850"), ""},
      {"probate after it", AnnDied("PROB", "1851"), ""},
      {"a will proved after it", AnnDied("WILL", "1851"), ""},
      {"a burial stands in for the death", AnnDied("CENS", "2 JUN 1850", "BURI"),
       "I1 CENS: the event is after the death (BURI in place of the death)\n"},
      {"a cremation stands in for the death", AnnDied("RESI", "JUL 1850", "CREM"),
       "I1 RESI: the event is after the death (CREM in place of the death)\n"},
  });
}

// Bert and Ann marry on `date`; Bert died on 1 JUN 1850.
std::string Married(const std::string& date, const std::string& death_tag = "DEAT") {
  // Neither spouse has a birth, and Ann has no event of her own, so the one row she gets comes
  // from the family's marriage.
  return "0 @I1@ INDI\n1 " + death_tag +
         "\n2 DATE 1 JUN 1850\n0 @I2@ INDI\n"
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " +
         date + "\n";
}

TEST(ReckonTree, FlagsAMarriageAfterASpouseDeath) {
  // One late marriage shows in two rows with different wording: for Bert it is after his own
  // death, for Ann after her spouse's. Each has its own note when a burial stands in.
  ExpectChecks({
      {"on the day", Married("1 JUN 1850"), ""},
      {"the day after", Married("2 JUN 1850"),
       "I1 MARR: the event is after the death\nI2 MARR: married after the spouse's death\n"},
      {"after a burial", Married("1851", "BURI"),
       "I1 MARR: the event is after the death (BURI in place of the death)\n"
       "I2 MARR: married after the spouse's death (the spouse's BURI in place of a death)\n"},
  });
}

// Cara, a child of Bert and Ann, who died on 1 JUN 1800; `cara` is her
// record's events, `famc` what her FAMC line has below it.
std::string Child(const std::string& cara, const std::string& famc = "",
                  const std::string& mother_death = "DEAT") {
  // `famc` goes directly after the FAMC line and so has to start at level 2. Both parents die on
  // the same day, so the date of one child tests the mother's limit, that day itself, and the
  // father's, one year later.
  return "0 @I1@ INDI\n1 DEAT\n2 DATE 1 JUN 1800\n0 @I2@ INDI\n1 " + mother_death +
         "\n2 DATE 1 JUN 1800\n0 @I3@ INDI\n1 FAMC @F1@\n" + famc + cara +
         "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n";
}

TEST(ReckonTree, LetsChristeningsAndBurialsStandInForBirthsAndDeaths) {
  // The father's limit is 1 JUN 1801, a full year after his death, so a christening on that day is
  // a problem for the mother alone and one on 2 JUN for both. A recorded birth is used before any
  // christening, which is why one in 1815 is no problem beside a birth on 1 MAY 1800.
  ExpectChecks({
      {"christened a year after the father's death", Child("1 CHR\n2 DATE 1 JUN 1801\n"),
       "I3 CHR: born after the mother's death (CHR in place of the birth)\n"},
      {"a day later", Child("1 CHR\n2 DATE 2 JUN 1801\n"),
       "I3 CHR: born after the mother's death (CHR in place of the birth); born more than a year "
       "after the father's death (CHR in place of the birth)\n"},
      {"baptised 15 years on", Child("1 BAPM\n2 DATE 1815\n"),
       "I3 BAPM: born after the mother's death (BAPM in place of the birth); born more than a "
       "year after the father's death (BAPM in place of the birth)\n"},
      {"a birth says more than a christening",
       Child("1 BIRT\n2 DATE 1 MAY 1800\n1 CHR\n2 DATE 1815\n"), ""},
      {"born the day after the mother's burial", Child("1 BIRT\n2 DATE 2 JUN 1800\n", "", "BURI"),
       "I3 BIRT: born after the mother's death (the mother's BURI in place of her death)\n"},
      {"an event before the christening", Child("1 CHR\n2 DATE 1 MAY 1800\n1 RESI\n2 DATE 1799\n"),
       "I3 RESI: the event is before the birth (CHR in place of the birth)\n"},
  });
  // The age at an event from a baptism when there is no birth.
  const Result r = Reckon("0 @I1@ INDI\n1 BAPM\n2 DATE 1 JAN 1800\n1 CENS\n2 DATE 1 JAN 1841\n");
  ASSERT_EQ(r.rows.size(), 2u);
  // The baptism stands in for the birth, so like a birth it has no age at itself.
  EXPECT_EQ(r.rows[0].age_reckoned, "");
  EXPECT_EQ(r.rows[1].age_reckoned, "41y 0m 0d");
}

// The birth and death dates the checks take are read once; each row still
// shows its own event's date: a second BIRT or DEAT, a dual year read as
// either year, a date not to the day with an age to the day, and the
// christening and burial standing in.
TEST(ReckonTree, EachRowReckonsItsOwnEventsDate) {
  const Result r = Reckon(
      "0 @I1@ INDI\n1 NAME Ann /Bell/\n"
      "1 BIRT\n2 DATE 11 JUN 1731/32\n1 BIRT\n2 DATE 1 JAN 1740\n"
      "1 DEAT\n2 DATE JUN 1791\n2 AGE 59y 0m 0d\n1 DEAT\n2 DATE 1 JAN 1800\n2 AGE 68y\n"
      "0 @I2@ INDI\n1 NAME Tom /Bell/\n1 CHR\n2 DATE ABT 1750\n"
      "1 BURI\n2 DATE 6 JUN 1760\n2 AGE 9y 2m 5d\n1 CENS\n2 DATE 1761\n");
  // The columns are event, date, recorded age, reckoned age, estimated birth and problem. Ann's
  // ages count from her first BIRT, which allows 11 JUN 1731 to 11 JUN 1732. The youngest at the
  // first death is 11 JUN 1732 to 1 JUN 1791: 1 - 11 + 30 = 20 days, 11 months, 58 years. Tom's
  // burial age implies 1 APR 1751, after the last day of 1750 that his christening allows, so the
  // two disagree.
  const std::vector<std::vector<std::string>> expected = {
      {"BIRT", "11 JUN 1731/32", "", "", "",
       "the dual year 1731/32 is not of a day of 1 JAN to 24 MAR: read as either year"},
      {"BIRT", "1 JAN 1740", "", "", "", ""},
      {"DEAT", "JUN 1791", "59y 0m 0d", "58y 11m 20d to 60y 0m 19d",
       "BET 1 JUN 1732 AND 30 JUN 1732", ""},
      {"DEAT", "1 JAN 1800", "68y", "67y 6m 20d to 68y 6m 20d", "BET 2 JAN 1731 AND 1 JAN 1732",
       ""},
      {"CHR", "ABT 1750", "", "", "", ""},
      {"BURI", "6 JUN 1760", "9y 2m 5d", "9y 5m 6d to 10y 5m 5d", "CAL 1 APR 1751",
       "the recorded age disagrees with the birth date (CHR in place of the birth)"},
      {"CENS", "1761", "", "10y 0m 1d to 11y 11m 30d", "",
       "the event is after the death (BURI in place of the death)"},
  };
  ASSERT_EQ(r.rows.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Row& row = r.rows[i];
    // Compared as one list, so that a failure shows the full row and not a single field.
    EXPECT_EQ((std::vector<std::string>{row.event, row.date, row.age, row.age_reckoned,
                                        row.birth_estimated, row.problem}),
              expected[i])
        << "row " << i;
  }
}

TEST(ReckonTree, ChecksOnlyChildrenBornToTheFamily) {
  // Fifteen years after both parents died, so a child by birth breaks both limits at once.
  const std::string born = "1 BIRT\n2 DATE 1815\n";
  const std::string after_both =
      "I3 BIRT: born after the mother's death; born more than a year after the father's "
      "death\n";
  // A PEDI other than birth ties the child to the family without descent, so the parents' dates
  // say nothing about its birth. The value counts in either letter case, and a missing PEDI is
  // taken as by birth. `after_both` lives to the end of the test, as the cases keep a pointer into
  // it.
  ExpectChecks({
      {"adopted", Child(born, "2 PEDI adopted\n"), ""},
      {"foster", Child(born, "2 PEDI foster\n"), ""},
      {"sealing", Child(born, "2 PEDI sealing\n"), ""},
      {"7.0's ADOPTED", Child(born, "2 PEDI ADOPTED\n"), ""},
      {"by birth", Child(born, "2 PEDI birth\n"), after_both.c_str()},
      {"no PEDI", Child(born), after_both.c_str()},
  });
}

TEST(ReckonTree, FindsPeopleWhoAreTheirOwnAncestors) {
  // I1 is the father of I2, who is the father of I1; I3, their child, is
  // born when I1 is 5, but no loop runs through I3.
  const std::string loop =
      "0 @I1@ INDI\n1 BIRT\n2 DATE 1800\n0 @I2@ INDI\n1 BIRT\n2 DATE 1801\n"
      "0 @I3@ INDI\n1 BIRT\n2 DATE 1806\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 CHIL @I3@\n0 @F2@ FAM\n1 HUSB @I2@\n1 CHIL @I1@\n";
  // The problem goes on the person's birth, or on the death when there is no birth. I2 is born a
  // year after its father, yet the loop is the one problem named: an age between people on a loop
  // means nothing. I3 hangs below the loop and gets the normal check against its father.
  ExpectChecks({
      {"two on a loop", loop,
       "I1 BIRT: is their own ancestor\nI2 BIRT: is their own ancestor\n"
       "I3 BIRT: born when the father was under 12\n"},
      {"their own parent, without a birth",
       "0 @I1@ INDI\n1 DEAT\n2 DATE 1850\n0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I1@\n",
       "I1 DEAT: is their own ancestor\n"},
  });
}

}  // namespace
}  // namespace orvane::gedcom
