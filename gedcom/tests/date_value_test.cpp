// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/date_value.h"

#include <gtest/gtest.h>

#include <string>

namespace orvane::gedcom {
namespace {

// A day as "1801-06-06", Julian days with a "J" before them; "open" for an
// absent end.
std::string Show(const std::optional<Day>& d) {
  if (!d)
    return "open";
  // Ten characters of date and the "J" fit with room to spare. The text shows the date as written
  // in its own calendar, so a Julian day is not turned into a Gregorian one.
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d-%02d-%02d", d->calendar == Calendar::kJulian ? "J" : "",
                d->written.year, d->written.month, d->written.day);
  return text;
}

// One date text and what ParseDate must make of it. The two ends are in the form Show gives, so a
// date to the day has the same text twice and a missing end is "open".
struct DateCase {
  const char* text;
  DateValue::Status status;
  const char* first;
  const char* last;
};

using S = DateValue::Status;

TEST(ParseDate, ReadsEachFormIntoTheDaysItAllows) {
  // A date not to the day widens to the whole month or year, and the limits of a range keep that
  // width: BEF 1801 runs up to 31 DEC 1801, and AFT JUN 1801 starts on 1 JUN. ABT, CAL and EST add
  // no margin of their own. A calendar escape holds for the one date it stands before, so in BET
  // @#DJULIAN@ 1700 AND 1710 the second year is Gregorian.
  const DateCase cases[] = {
      {"6 JUN 1801", S::kReckoned, "1801-06-06", "1801-06-06"},
      {"  6   jun 1801 ", S::kReckoned, "1801-06-06", "1801-06-06"},
      {"JUN 1801", S::kReckoned, "1801-06-01", "1801-06-30"},
      {"FEB 1900", S::kReckoned, "1900-02-01", "1900-02-28"},
      {"FEB 2000", S::kReckoned, "2000-02-01", "2000-02-29"},
      {"1801", S::kReckoned, "1801-01-01", "1801-12-31"},
      {"ABT 1801", S::kReckoned, "1801-01-01", "1801-12-31"},
      {"Abt. 6 Jun 1801", S::kReckoned, "1801-06-06", "1801-06-06"},
      {"CAL 6 JUN 1801", S::kReckoned, "1801-06-06", "1801-06-06"},
      {"EST MAR 1801", S::kReckoned, "1801-03-01", "1801-03-31"},
      {"BEF 1801", S::kReckoned, "open", "1801-12-31"},
      {"AFT JUN 1801", S::kReckoned, "1801-06-01", "open"},
      {"BET 1800 AND 1801", S::kReckoned, "1800-01-01", "1801-12-31"},
      {"BET 7 JUN 1800 AND 6 JUN 1801", S::kReckoned, "1800-06-07", "1801-06-06"},
      {"FROM 1800 TO MAR 1801", S::kReckoned, "1800-01-01", "1801-03-31"},
      {"FROM 1800", S::kReckoned, "1800-01-01", "open"},
      {"TO 1801", S::kReckoned, "open", "1801-12-31"},
      {"INT 6 JUN 1801 (from the parish book)", S::kReckoned, "1801-06-06", "1801-06-06"},
      {"29 December 1812", S::kReckoned, "1812-12-29", "1812-12-29"},
      // Dual years of 1 JAN to 24 MAR are the new-style year; elsewhere, or
      // with a second year that is not the next, they allow either year.
      {"11 FEB 1731/32", S::kReckoned, "1732-02-11", "1732-02-11"},
      {"24 MAR 1731/32", S::kReckoned, "1732-03-24", "1732-03-24"},
      {"MAR 1699/00", S::kReckoned, "1700-03-01", "1700-03-31"},
      {"JAN 1721/2", S::kReckoned, "1722-01-01", "1722-01-31"},
      {"25 MAR 1731/32", S::kReckoned, "1731-03-25", "1732-03-25"},
      {"11 JUN 1731/32", S::kReckoned, "1731-06-11", "1732-06-11"},
      {"APR 1731/32", S::kReckoned, "1731-04-01", "1732-04-30"},
      {"1721/2", S::kReckoned, "1721-01-01", "1722-12-31"},
      {"1815/1816", S::kReckoned, "1815-01-01", "1816-12-31"},
      {"11 FEB 1731/33", S::kReckoned, "1731-02-11", "1733-02-11"},
      {"1731/45", S::kReckoned, "1731-01-01", "1745-12-31"},
      {"1731/30", S::kReckoned, "1730-01-01", "1731-12-31"},
      // Julian dates keep their written form; 1700 is a Julian leap year.
      {"@#DJULIAN@ 29 FEB 1700", S::kReckoned, "J1700-02-29", "J1700-02-29"},
      {"JULIAN FEB 1700", S::kReckoned, "J1700-02-01", "J1700-02-29"},
      {"BET @#DJULIAN@ 1700 AND 1710", S::kReckoned, "J1700-01-01", "1710-12-31"},
      {"@#DGREGORIAN@ 1 JAN 1900", S::kReckoned, "1900-01-01", "1900-01-01"},
      // Not reckoned, never misread.
      {"@#DFRENCH R@ 1 VEND 12", S::kNotReckoned, "open", "open"},
      {"FRENCH_R 1 VEND 12", S::kNotReckoned, "open", "open"},
      {"1 VEND 12", S::kNotReckoned, "open", "open"},
      {"@#DHEBREW@ 1 TSH 5600", S::kNotReckoned, "open", "open"},
      {"HEBREW NSN 5600", S::kNotReckoned, "open", "open"},
      {"44 B.C.", S::kNotReckoned, "open", "open"},
      {"ABT 955 BC", S::kNotReckoned, "open", "open"},
      {"100 BCE", S::kNotReckoned, "open", "open"},
      {"@#DROMAN@ 1 JAN 1000", S::kNotReckoned, "open", "open"},
      {"_MYCAL 1 JAN 1000", S::kNotReckoned, "open", "open"},
      {"(about the time of the flood)", S::kNotReckoned, "open", "open"},
      {"BET 1 JAN 1800 AND FRENCH_R 1 VEND 12", S::kNotReckoned, "open", "open"},
      {"10000", S::kNotReckoned, "open", "open"},
      // Not date values at all.
      {"31 FEB 1900", S::kUnreadable, "open", "open"},
      {"29 FEB 1900", S::kUnreadable, "open", "open"},
      {"15 DEC", S::kUnreadable, "open", "open"},
      {"SUBMITTED", S::kUnreadable, "open", "open"},
      {"ABT", S::kUnreadable, "open", "open"},
      {"BET 1800", S::kUnreadable, "open", "open"},
      {"BET 1801 AND 1800", S::kUnreadable, "open", "open"},
      {"29 FEB 1731/33", S::kUnreadable, "open", "open"},  // no such day in 1731
      {"0", S::kUnreadable, "open", "open"},
      {"6 JUN 1801 (a phrase without INT)", S::kUnreadable, "open", "open"},
      {"1 2 JAN 1801", S::kUnreadable, "open", "open"},
      {"", S::kEmpty, "open", "open"},
      {"   ", S::kEmpty, "open", "open"},
  };
  for (const DateCase& c : cases) {
    // The ends are compared whatever the status is, so a date that is refused halfway, such as BET
    // 1800, must not leave the half already read in the span.
    const DateValue v = ParseDate(c.text);
    EXPECT_EQ(v.status, c.status) << c.text;
    EXPECT_EQ(Show(v.span.first), c.first) << c.text;
    EXPECT_EQ(Show(v.span.last), c.last) << c.text;
  }
}

// These texts end up in the report, after "is not reckoned:", so a change of wording here also
// changes the problems that the reckoning tests expect. The Hebrew calendar gives the same reason
// from its 7.0 keyword as it would from a 5.5.1 escape.
TEST(ParseDate, SaysWhyADateIsNotReckoned) {
  EXPECT_EQ(ParseDate("@#DFRENCH R@ 1 VEND 12").reason, "French republican calendar");
  EXPECT_EQ(ParseDate("HEBREW 1 TSH 5600").reason, "Hebrew calendar");
  EXPECT_EQ(ParseDate("44 BCE").reason, "a year before the common era");
  EXPECT_EQ(ParseDate("(unknown)").reason, "a date phrase");
}

TEST(Days, JulianAndGregorianDaysCompareByTheirSerial) {
  // 14 September 1752 (Gregorian) followed 2 September 1752 (Julian).
  const auto gregorian = MakeDay(Calendar::kGregorian, 1752, 9, 14);
  const auto julian = MakeDay(Calendar::kJulian, 1752, 9, 2);
  // MakeDay gives nothing for a day that does not exist, so both must be there before they are
  // dereferenced below.
  ASSERT_TRUE(gregorian && julian);
  // The serial counts days across both calendars, which is what lets dates of different calendars
  // be put in order. The written dates are twelve days apart here, the serials one.
  EXPECT_EQ(gregorian->serial, julian->serial + 1);
  // The calendars were 11 days apart in 1752, so Gregorian 14 SEP is Julian 3 SEP.
  const Day back = DayInCalendar(gregorian->serial, Calendar::kJulian);
  EXPECT_EQ(back.written, (CalendarDate{1752, 9, 3}));
  // 1700 divides by 100 but not by 400, so it is no Gregorian leap year. The same day does exist
  // in the Julian calendar.
  EXPECT_FALSE(MakeDay(Calendar::kGregorian, 1700, 2, 29));
  // There is no year 0: the year before 1 is 1 B.C.
  EXPECT_FALSE(MakeDay(Calendar::kGregorian, 0, 1, 1));
  // The flag picks the way GEDCOM 7.0 names a calendar, a plain keyword, over the escape of 5.5.1.
  // A Gregorian date is written without a calendar name.
  EXPECT_EQ(FormatDay(*julian, false), "@#DJULIAN@ 2 SEP 1752");
  EXPECT_EQ(FormatDay(*julian, true), "JULIAN 2 SEP 1752");
  EXPECT_EQ(FormatDay(*gregorian, false), "14 SEP 1752");
}

// One age text and the youngest and oldest age it allows, as years, months and days. An absent end
// means that the text sets no limit on that side. `bare` marks a number without a unit, which is
// read as years.
struct AgeCase {
  const char* text;
  AgeValue::Status status;
  std::optional<AgeCounts> youngest, oldest;
  bool bare = false;
};

TEST(ParseAge, ReadsEachFormIntoTheAgesItAllows) {
  using A = AgeValue::Status;
  // What the text leaves unsaid may be anything up to 11 months and 30 days, so 40y runs from 40y
  // 0m 0d to 40y 11m 30d, while an age that names its days has equal ends. Weeks become days: 2w
  // is 14 to 20 days, and 2w 3d is exactly 17. Units must go from large to small without repeats,
  // which is why 2m 40y and 40y 40y are unreadable.
  const AgeCase cases[] = {
      {"40y", A::kRead, AgeCounts{40, 0, 0}, AgeCounts{40, 11, 30}},
      {"40y 2m", A::kRead, AgeCounts{40, 2, 0}, AgeCounts{40, 2, 30}},
      {"40y 2m 5d", A::kRead, AgeCounts{40, 2, 5}, AgeCounts{40, 2, 5}},
      {"40Y 5D", A::kRead, AgeCounts{40, 0, 5}, AgeCounts{40, 0, 5}},
      {"6m", A::kRead, AgeCounts{0, 6, 0}, AgeCounts{0, 6, 30}},
      {"3d", A::kRead, AgeCounts{0, 0, 3}, AgeCounts{0, 0, 3}},
      {"2w", A::kRead, AgeCounts{0, 0, 14}, AgeCounts{0, 0, 20}},
      {"2w 3d", A::kRead, AgeCounts{0, 0, 17}, AgeCounts{0, 0, 17}},
      {"1y 2w", A::kRead, AgeCounts{1, 0, 14}, AgeCounts{1, 0, 20}},
      {"< 40y", A::kRead, std::nullopt, AgeCounts{40, 0, 0}},
      {">40y 2m", A::kRead, AgeCounts{40, 2, 0}, std::nullopt},
      {"CHILD", A::kRead, std::nullopt, AgeCounts{8, 0, 0}},
      {"infant", A::kRead, std::nullopt, AgeCounts{1, 0, 0}},
      {"STILLBORN", A::kRead, AgeCounts{0, 0, 0}, AgeCounts{0, 0, 0}},
      {"76", A::kRead, AgeCounts{76, 0, 0}, AgeCounts{76, 11, 30}, true},
      {"  76 ", A::kRead, AgeCounts{76, 0, 0}, AgeCounts{76, 11, 30}, true},
      {"", A::kEmpty, std::nullopt, std::nullopt},
      {"2m 40y", A::kUnreadable, std::nullopt, std::nullopt},
      {"40y 40y", A::kUnreadable, std::nullopt, std::nullopt},
      {"40 76", A::kUnreadable, std::nullopt, std::nullopt},
      {"about 40", A::kUnreadable, std::nullopt, std::nullopt},
      {"y", A::kUnreadable, std::nullopt, std::nullopt},
      {"<", A::kUnreadable, std::nullopt, std::nullopt},
      {"40x", A::kUnreadable, std::nullopt, std::nullopt},
  };
  for (const AgeCase& c : cases) {
    const AgeValue a = ParseAge(c.text);
    EXPECT_EQ(a.status, c.status) << c.text;
    // The ages are not compared for a text that was not read, so the empty ends in those cases
    // only fill the table.
    if (a.status != A::kRead)
      continue;
    EXPECT_EQ(a.youngest, c.youngest) << c.text;
    EXPECT_EQ(a.oldest, c.oldest) << c.text;
    EXPECT_EQ(a.bare_number, c.bare) << c.text;
  }
}

}  // namespace
}  // namespace orvane::gedcom
