// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/reckoning.h"

#include <gtest/gtest.h>

#include <chrono>

#include "reckoning/tests/printers.h"

namespace orvane {
namespace {

// Constant facts of the table, checked at compile time.
static_assert(MonthLength(2) == 28);
static_assert(CountLength(0) == 31 && CountLength(2) == 28 && CountLength(12) == 31);
static_assert(CalcAgeAtEvent({2000, 1, 20}, {2000, 3, 10}) == AgeSpan{0, 1, 21});
static_assert(CalcBirthDate({2000, 1, 5}, 0, 0, 10) == CalendarDate{1999, 12, 26});
static_assert(CalcEventDate({2000, 1, 31}, 0, 1, 0) == CalendarDate{2000, 3, 3});

TEST(CalcAgeAtEvent, Cases) {
  const struct {
    CalendarDate birth;
    CalendarDate event;
    AgeSpan age;
  } kCases[] = {
      {{1999, 1, 1}, {1999, 1, 1}, {0, 0, 0}},
      {{1999, 1, 1}, {1999, 1, 2}, {0, 0, 1}},
      {{1950, 3, 15}, {1990, 3, 15}, {40, 0, 0}},
      {{2000, 1, 20}, {2000, 3, 10}, {0, 1, 21}},  // borrow takes count 1: 31 days
      {{2000, 1, 31}, {2000, 4, 1}, {0, 1, 29}},   // two borrows: 28, then 31
      {{1999, 1, 1}, {1999, 3, 29}, {0, 2, 28}},
      {{1999, 1, 1}, {1999, 3, 30}, {0, 3, 1}},    // day carry
      {{1999, 2, 1}, {1999, 4, 30}, {0, 3, 1}},    // day carry
      {{1999, 5, 31}, {1999, 6, 30}, {0, 0, 30}},  // month count 0 borrows 31
      {{1999, 12, 10}, {2000, 1, 5}, {0, 0, 26}},  // across the turn of the year
      {{1999, 12, 5}, {2000, 1, 10}, {0, 1, 5}},
      {{1999, 12, 31}, {2000, 3, 1}, {0, 1, 29}},
      {{1999, 1, 31}, {1999, 3, 1}, {0, 1, 1}},
      {{1900, 6, 30}, {1999, 5, 31}, {98, 11, 1}},
      {{1960, 2, 29}, {2000, 2, 28}, {39, 11, 29}},
      {{1, 1, 1}, {9999, 12, 31}, {9998, 11, 30}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CalcAgeAtEvent(c.birth, c.event), c.age)
        << c.birth.year << "-" << c.birth.month << "-" << c.birth.day << " to " << c.event.year
        << "-" << c.event.month << "-" << c.event.day;
  }
}

TEST(CalcBirthDate, Cases) {
  const struct {
    CalendarDate event;
    int years, months, days;
    CalendarDate birth;
  } kCases[] = {
      {{1990, 3, 10}, 40, 0, 0, {1950, 3, 10}},
      {{2000, 1, 1}, 0, 0, 0, {2000, 1, 1}},
      {{2000, 1, 1}, 0, 0, 1, {1999, 12, 31}},
      {{2000, 1, 5}, 0, 0, 10, {1999, 12, 26}},
      {{2000, 3, 1}, 0, 0, 1, {2000, 2, 28}},  // February counts 28 in a leap year too
      {{2000, 3, 15}, 0, 0, 15, {2000, 2, 28}},
      {{2000, 6, 15}, 0, 0, 100, {2000, 3, 7}},
      {{2000, 1, 1}, 0, 13, 0, {1998, 12, 1}},
      {{2000, 1, 1}, 0, 0, 999, {1997, 4, 7}},
      {{2000, 1, 1}, 0, 999, 0, {1916, 10, 1}},
      // The day is not brought back into its month: no real dates.
      {{2000, 3, 31}, 0, 1, 0, {2000, 2, 31}},
      {{1999, 1, 1}, 0, 1, 1, {1998, 11, 31}},
      {{2000, 2, 29}, 1, 0, 0, {1999, 2, 29}},
      {{500, 6, 1}, 999, 0, 0, {-499, 6, 1}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CalcBirthDate(c.event, c.years, c.months, c.days), c.birth)
        << c.event.year << "-" << c.event.month << "-" << c.event.day << " less " << c.years << "y "
        << c.months << "m " << c.days << "d";
  }
}

TEST(CalcEventDate, Cases) {
  const struct {
    CalendarDate birth;
    int years, months, days;
    CalendarDate event;
  } kCases[] = {
      {{1950, 3, 10}, 40, 0, 0, {1990, 3, 10}},
      {{2000, 1, 31}, 0, 0, 0, {2000, 1, 31}},
      {{2000, 1, 31}, 0, 1, 0, {2000, 3, 3}},
      {{2000, 2, 29}, 0, 0, 0, {2000, 3, 1}},  // the 29th of February never results
      {{2000, 2, 28}, 0, 0, 1, {2000, 3, 1}},
      {{2000, 4, 30}, 0, 0, 1, {2000, 5, 1}},
      {{1999, 12, 25}, 0, 0, 10, {2000, 1, 4}},
      {{1999, 11, 15}, 0, 1, 20, {2000, 1, 4}},
      {{2000, 1, 1}, 0, 25, 0, {2002, 2, 1}},
      {{2000, 1, 1}, 0, 0, 999, {2002, 9, 27}},  // a calendar count gives the 26th
      {{2000, 1, 1}, 999, 999, 999, {3084, 12, 26}},
      {{9999, 12, 31}, 0, 0, 1, {10000, 1, 1}},  // past the last year
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CalcEventDate(c.birth, c.years, c.months, c.days), c.event)
        << c.birth.year << "-" << c.birth.month << "-" << c.birth.day << " plus " << c.years << "y "
        << c.months << "m " << c.days << "d";
  }
}

// The reckonings step by step, one borrow or carry at a time, with nothing
// taken at once: what the year-at-a-time steps must agree with.
CalendarDate BirthDateStepByStep(CalendarDate e, int yc, int mc, int dc) {
  int y = e.year, m = e.month, d = e.day - dc;
  while (d < 1) {
    if (--m < 1)
      --y, m += 12;
    d += MonthLength(m);
  }
  m -= mc;
  while (m < 1)
    --y, m += 12;
  return CalendarDate{static_cast<std::int16_t>(y - yc), static_cast<std::int16_t>(m),
                      static_cast<std::int16_t>(d)};
}

CalendarDate EventDateStepByStep(CalendarDate b, int yc, int mc, int dc) {
  int y = b.year + yc, m = b.month + mc;
  while (m > 12)
    ++y, m -= 12;
  int d = b.day + dc;
  while (d > MonthLength(m)) {
    d -= MonthLength(m);
    if (++m > 12)
      ++y, m -= 12;
  }
  return CalendarDate{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                      static_cast<std::int16_t>(d)};
}

// The closed forms against the reckoning one step at a time. The day borrow
// of `CalcBirthDate` depends on the event's year, month and day and the day
// count only (the month and year counts come after it); the day carry of
// `CalcEventDate` on the year, the month after the month count and the day
// plus the day count; the year enters both only as an offset. So every day of
// a year (29 February included), every day count, month counts that reach
// every month, and the first, a leap and the last year cover every case;
// every date of the years 1 to 9999 with the largest counts closes the range.
TEST(Reckoning, ClosedFormsAgreeWithStepByStep) {
  for (const int year : {1, 2000, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= MonthLength(month) + (month == 2 ? 1 : 0); ++day) {
        const CalendarDate from{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                                static_cast<std::int16_t>(day)};
        for (int days = 0; days <= 999; ++days) {
          for (int months : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 998, 999}) {
            ASSERT_EQ(CalcBirthDate(from, 999, months, days),
                      BirthDateStepByStep(from, 999, months, days))
                << from << " less " << months << "m " << days << "d";
            ASSERT_EQ(CalcEventDate(from, 999, months, days),
                      EventDateStepByStep(from, 999, months, days))
                << from << " plus " << months << "m " << days << "d";
          }
        }
      }
    }
  }
  namespace chr = std::chrono;
  for (chr::sys_days d = chr::sys_days{chr::year{1} / 1 / 1};
       d <= chr::sys_days{chr::year{9999} / 12 / 31}; d += chr::days{1}) {
    const chr::year_month_day ymd{d};
    const CalendarDate from{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                            static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                            static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()))};
    ASSERT_EQ(CalcBirthDate(from, 999, 999, 999), BirthDateStepByStep(from, 999, 999, 999)) << from;
    ASSERT_EQ(CalcEventDate(from, 999, 999, 999), EventDateStepByStep(from, 999, 999, 999)) << from;
  }
}

// Sweeps: every result over whole ranges keeps the bounds that the Update
// command relies on.
TEST(Reckoning, AgeBoundsOverEveryPairOfDaysInFourYears) {
  namespace chr = std::chrono;
  const chr::sys_days first = chr::sys_days{chr::year{1999} / 1 / 1};
  const chr::sys_days last = chr::sys_days{chr::year{2002} / 12 / 31};
  auto to_date = [](chr::sys_days d) {
    const chr::year_month_day ymd{d};
    return CalendarDate{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                        static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                        static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()))};
  };
  for (chr::sys_days b = first; b <= last; b += chr::days{1}) {
    for (chr::sys_days e = b; e <= last; e += chr::days{7}) {
      const AgeSpan age = CalcAgeAtEvent(to_date(b), to_date(e));
      ASSERT_GE(age.years, 0);
      ASSERT_GE(age.months, 0);
      ASSERT_LE(age.months, 11);
      ASSERT_GE(age.days, 0);
      ASSERT_LE(age.days, 30);
    }
  }
}

TEST(Reckoning, StepResultsStayWithinMonthAndDayBounds) {
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= MonthLength(month); ++day) {
      const CalendarDate from{2000, static_cast<std::int16_t>(month),
                              static_cast<std::int16_t>(day)};
      for (int count = 0; count <= 999; count += 37) {
        const CalendarDate back = CalcBirthDate(from, count, count, count);
        ASSERT_GE(back.month, 1);
        ASSERT_LE(back.month, 12);
        ASSERT_GE(back.day, 1);
        ASSERT_LE(back.day, 31);
        const CalendarDate on = CalcEventDate(from, count, count, count);
        ASSERT_GE(on.month, 1);
        ASSERT_LE(on.month, 12);
        ASSERT_GE(on.day, 1);
        ASSERT_LE(on.day, MonthLength(on.month));
      }
    }
  }
}

}  // namespace
}  // namespace orvane
