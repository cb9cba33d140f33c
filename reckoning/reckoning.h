// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The reckoning core: the three calculations behind the Update command, as
// pure integer arithmetic on calendar dates and ages in years, months and days.
//
// The core reckons with the fixed month lengths of `MonthLengths` and with
// nothing else. February always has 28 days and no leap-year rule applies
// here; the answers are approximate on purpose (the program writes its dates
// as "Abt" dates). The core knows nothing of texts, fields or date values:
// the Update command converts the field texts into the arguments, makes sure
// that the birth date is not after the event date, and encodes the results,
// rejecting a result triple that is no real date.
//
// WORKING VALUES
//
// Each calculation keeps a running year Y, month M and day D as signed 16-bit
// integers. Every addition or subtraction is done at 32-bit width and its low
// 16 bits are stored back; every comparison is signed. Within the argument
// ranges below no working value leaves the signed 16-bit range, so the
// wrapping never shows; it only fixes what happens outside them.
//
// CASE STUDY: the month lengths of an age
//
// In the age reckoning M is not a calendar month but a number of months, and
// the lengths it borrows and carries are taken by that number: the "count
// length" of a month count m is `MonthLengths` entry m for m in [1, 12], and
// entry 12 (31 days) for m = 0. It is neither the length of the birth month
// nor that of the event month. So from 20 January 2000 to 10 March 2000 the
// day borrow turns 2 months and -10 days into 1 month and -10 + 31 = 21 days
// (entry 1, because the count is 1 after the borrow), and from 31 May 1999 to
// 30 June 1999 the age is 0 months 30 days: a count of 0 months borrows and
// carries 31 days, so 30 days never make a month. With 28-day Februaries,
// 1 January 1999 to 30 March 1999 carries 2 months 29 days into 3 months 1 day.
//
// CASE STUDY: stepping a date back or forth by an age
//
// `CalcBirthDate` subtracts days first, then months, then years, and each day
// borrow adds the length of the month it moves back into. It does not bring
// the day back into its month afterwards: 31 March 2000 less one month is
// (2000, 2, 31), which the Update command's encode step rejects.
// `CalcEventDate` adds years, then months, then days, and carries the day into
// the next month while it exceeds the fixed length of the current one; so
// 31 January 2000 plus one month is 3 March 2000, and even 29 February 2000
// plus nothing is 1 March 2000.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "reckoning/calendar_types.h"

namespace orvane {

// Month lengths by calendar month number, February always 28 days.
// Indexed 1 to 12; entry 0 is a placeholder that no lookup uses, and
// `MonthLength` is the way to look one up.
inline constexpr std::array<std::uint16_t, 13> MonthLengths = {0,  31, 28, 31, 30, 31, 30,
                                                               31, 31, 30, 31, 30, 31};

// The length of calendar month m from `MonthLengths`.
// Preconditions: m is in [1, 12]. Outside it (only reachable with arguments
// outside the documented ranges) the result is 31, so no lookup leaves the
// table.
constexpr std::int32_t MonthLength(std::int32_t m) {
  return (m >= 1 && m <= 12) ? MonthLengths[static_cast<std::size_t>(m)] : 31;
}

// The count length of a month count m: the length of month m, and 31 days
// (entry 12) for m = 0.
constexpr std::int32_t CountLength(std::int32_t m) {
  return m == 0 ? MonthLengths[12] : MonthLength(m);
}

namespace detail {
// Stores the low 16 bits of a 32-bit working result (modular since C++20).
constexpr std::int16_t Low16(std::int32_t v) {
  return static_cast<std::int16_t>(v);
}
static_assert(Low16(32767 + 1) == -32768);
// The twelve month lengths make a year of 365 days.
static_assert(MonthLengths[1] + MonthLengths[2] + MonthLengths[3] + MonthLengths[4] +
                  MonthLengths[5] + MonthLengths[6] + MonthLengths[7] + MonthLengths[8] +
                  MonthLengths[9] + MonthLengths[10] + MonthLengths[11] + MonthLengths[12] ==
              365);
}  // namespace detail

// The age at an event.
// Preconditions: both dates are real dates (year [1, 9999], month [1, 12], day
// within the month of that year; 29 February can arrive), birth <= event.
// Then years >= 0, months in [0, 11] and days in [0, 30].
// Example:
//   CalcAgeAtEvent({1950, 3, 15}, {1990, 3, 15})  // {40, 0, 0}
//   CalcAgeAtEvent({2000, 1, 31}, {2000, 4, 1})   // {0, 1, 29}
constexpr AgeSpan CalcAgeAtEvent(CalendarDate birth, CalendarDate event) {
  using detail::Low16;
  std::int16_t y = Low16(event.year - birth.year);    // [0, 9998]
  std::int16_t m = Low16(event.month - birth.month);  // [-11, 11]
  std::int16_t d = Low16(event.day - birth.day);      // [-30, 30]

  // Day borrow: take one month count and add its count length.
  while (d < 0) {
    m = Low16(m - 1);
    while (m < 0) {
      y = Low16(y - 1);
      m = Low16(m + 12);
    }
    d = Low16(d + CountLength(m));
  }
  // Month borrow (has work only when the days needed no borrow).
  while (m < 0) {
    y = Low16(y - 1);
    m = Low16(m + 12);
  }
  // d is now in [0, 30] and m in [0, 11]. Day carry: only a count of 2 months
  // with 29 or 30 days has work here, since February counts 28.
  while (d > CountLength(m)) {
    d = Low16(d - CountLength(m));
    m = Low16(m + 1);
  }
  return AgeSpan{y, m, d};
}

namespace detail {
// Days on a line of 365-day years of `MonthLengths`, to make the day borrow
// and carry closed forms. The years on this line run from March to
// February, so that the one month of odd length comes last: month mp (March
// 0, ..., February 11) starts on day (153 mp + 2) / 5 of its year, as in the
// civil calendar's arithmetic: 0, 31, 61, ..., 306 (January), 337 (February).
// Two tables take the place of the divisions.
//
// The day of its March year on which calendar month m starts, by m (entry 0
// unused).
inline constexpr std::array<std::int16_t, 13> kMarchDayOfMonthStart = [] {
  std::array<std::int16_t, 13> start{};
  for (std::int32_t m = 1; m <= 12; ++m) {
    const std::int32_t mp = m <= 2 ? m + 9 : m - 3;
    start[static_cast<std::size_t>(m)] = static_cast<std::int16_t>((153 * mp + 2) / 5);
  }
  return start;
}();
// The calendar month (high byte) and day (low byte) of each day of a March
// year.
inline constexpr std::array<std::uint16_t, 365> kMonthDayOfMarchDay = [] {
  std::array<std::uint16_t, 365> month_day{};
  for (std::int32_t day = 0; day < 365; ++day) {
    const std::int32_t mp = (5 * day + 2) / 153;
    const std::int32_t m = mp < 10 ? mp + 3 : mp - 9;
    const std::int32_t d = day - (153 * mp + 2) / 5 + 1;
    month_day[static_cast<std::size_t>(day)] = static_cast<std::uint16_t>(m << 8 | d);
  }
  return month_day;
}();

// The date `offset` days on from the first of month m of year y (back, for a
// negative offset) on the line of 365-day years.
// Preconditions: m in [1, 12]; offset in [-1460, 1460].
constexpr CalendarDate DayFrom(std::int32_t y, std::int32_t m, std::int32_t offset) {
  // The day counted from a March four years back, so never negative.
  const std::int32_t day =
      kMarchDayOfMonthStart[static_cast<std::size_t>(m)] + offset + 4 * 365;  // [0, 3255]
  const std::int32_t years = static_cast<std::int32_t>(static_cast<std::uint32_t>(day) / 365u);
  const std::int32_t month_day =
      kMonthDayOfMarchDay[static_cast<std::size_t>(day - years * 365)];  // [0, 364]
  const std::int32_t to_m = month_day >> 8;
  // The March year of month m, moved on by the whole years, and then the
  // calendar year of the month reached (January and February end it).
  const std::int32_t year = y - (m <= 2 ? 1 : 0) + years - 4 + (to_m <= 2 ? 1 : 0);
  return CalendarDate{Low16(year), Low16(to_m), Low16(month_day & 0xFF)};
}
static_assert(kMarchDayOfMonthStart[2] + MonthLengths[2] == 365);
static_assert(DayFrom(1999, 12, 25) == CalendarDate{1999, 12, 26});
static_assert(DayFrom(2000, 2, 30) == CalendarDate{2000, 3, 3});
static_assert(DayFrom(2000, 1, -1) == CalendarDate{1999, 12, 31});
static_assert(DayFrom(1, 1, -999) == CalendarDate{-2, 4, 7});
}  // namespace detail

// The approximate date of birth: the event date less an age.
// Preconditions: the event date is a real date; each count is in [0, 999].
// The result has month in [1, 12] and day in [1, 31] but need not be a real
// date, and its year can fall below 1.
// Example:
//   CalcBirthDate({2000, 1, 5}, 0, 0, 10)   // {1999, 12, 26}
//   CalcBirthDate({2000, 3, 31}, 0, 1, 0)   // {2000, 2, 31}: no real date
constexpr CalendarDate CalcBirthDate(CalendarDate event, std::int32_t years, std::int32_t months,
                                     std::int32_t days) {
  using detail::Low16;
  std::int16_t y = event.year;
  std::int16_t m = event.month;
  std::int16_t d = Low16(event.day - days);  // [-998, 31]

  // Day borrow: each borrow moves back a month and adds the length of that
  // month, until the day is 1 or more. That is the day that lies d - 1 days
  // from the first of the month on the line of 365-day years: the borrows
  // stop in the month that holds it, and leave the day of it.
  if (d < 1) {
    const CalendarDate borrowed = detail::DayFrom(y, m, d - 1);
    y = borrowed.year;
    m = borrowed.month;
    d = borrowed.day;
  }
  m = Low16(m - months);
  // As many wraps of 12 months back as bring m into [1, 12], all at once
  // (none when m is 1 or more). Without a branch: whether a month count
  // wraps is as good as random from one row of a batch to the next.
  const std::int32_t wraps = std::max(12 - m, 0) / 12;
  y = Low16(y - wraps);
  m = Low16(m + 12 * wraps);
  y = Low16(y - years);
  return CalendarDate{y, m, d};
}

// The approximate date of the event: the birth date plus an age.
// Preconditions: the birth date is a real date; each count is in [0, 999].
// The result is a real date of the proleptic Gregorian calendar unless its
// year exceeds 9999; it is never 29 February.
// Example:
//   CalcEventDate({2000, 1, 31}, 0, 1, 0)   // {2000, 3, 3}
//   CalcEventDate({2000, 2, 29}, 0, 0, 0)   // {2000, 3, 1}
constexpr CalendarDate CalcEventDate(CalendarDate birth, std::int32_t years, std::int32_t months,
                                     std::int32_t days) {
  using detail::Low16;
  std::int16_t y = Low16(birth.year + years);
  std::int16_t m = Low16(birth.month + months);  // [1, 1011]
  if (m > 12) {
    // As many wraps of 12 months on as bring m into [1, 12], all at once.
    const std::int32_t wraps = (m - 1) / 12;
    y = Low16(y + wraps);
    m = Low16(m - 12 * wraps);
  }
  std::int16_t d = Low16(birth.day + days);  // [1, 1030]

  // Day carry: each carry passes the fixed length of the current month and
  // moves on, until the day lies within its month. That is the day d - 1
  // days on from the first of the month on the line of 365-day years.
  if (d > MonthLength(m)) {
    const CalendarDate carried = detail::DayFrom(y, m, d - 1);
    y = carried.year;
    m = carried.month;
    d = carried.day;
  }
  return CalendarDate{y, m, d};
}

}  // namespace orvane
