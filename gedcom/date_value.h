// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Date and age values as GEDCOM 5.5.1 and 7.0 write them, read into the
// days they allow.
//
// A date value allows a span of days: "6 JUN 1801" one day, "JUN 1801" the
// days of June, "1801" the days of the year, "BET 1800 AND 1801" from the
// first day of 1800 to the last of 1801, "BEF 1801" any day up to the last of
// 1801 (no first day), "AFT 1801" any day from the first of 1801 (no last).
// ABT, CAL and EST allow the days of their date; FROM and TO give the span of
// the period; INT reads its date and leaves the phrase. BEF and AFT include
// their date, as GEDCOM 7.0 defines them.
//
// Calendars: Gregorian (the default) and Julian are reckoned; each end of a
// span keeps its calendar and its written day, month and year, since two
// dates of one calendar are reckoned in that calendar's written dates. A
// dual year ("11 FEB 1731/32", also "1721/2") is the later, new-style year
// for a day of 1 JAN to 24 MAR (or a month of them); elsewhere
// ("11 JUN 1731/32", "1815/1816"), or with a second year that is not the
// next ("1731/33"), it allows the days of either year, and says so.
// French republican and Hebrew dates, years before the common era, other
// calendars and date phrases read, but are not reckoned.
//
// Ages: "40y", "40y 2m", "40y 2m 5d", "6m", "3d", weeks ("2w"), with "<" or
// ">" before them, and CHILD, INFANT and STILLBORN. An age is rounded down, so
// it allows a span of ages: "40y" is 40y 0m 0d to 40y 11m 30d, "40y 2m" is
// 40y 2m 0d to 40y 2m 30d, "2w" is 14 to 20 days; an age given to the day is
// that age alone. A bare number ("76") reads as years and is marked as not of
// the GEDCOM form.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "reckoning/calendar_types.h"

namespace orvane::gedcom {

enum class Calendar : std::uint8_t { kGregorian, kJulian };

// One day: its calendar, the date as that calendar writes it, and its serial
// number (days since 1 January 1970, Gregorian) to compare days of any
// calendar.
struct Day {
  Calendar calendar = Calendar::kGregorian;
  CalendarDate written;
  std::int32_t serial = 0;
};

// The day of a written date, when it is a real date of that calendar with a
// year from 1 to 9999.
std::optional<Day> MakeDay(Calendar calendar, int year, int month, int day);
// A serial day written in a calendar.
Day DayInCalendar(std::int32_t serial, Calendar calendar);
// The number of days of a month in a calendar.
int DaysInMonth(Calendar calendar, int year, int month);

// The days that a value allows; an absent end is open.
struct DaySpan {
  std::optional<Day> first, last;
};

struct DateValue {
  enum class Status : std::uint8_t {
    kReckoned,     // `span` holds the days
    kEmpty,        // no date at all
    kNotReckoned,  // a date that reads but is not reckoned; `reason` says why
    kUnreadable,   // not a date value
  };
  Status status = Status::kEmpty;
  DaySpan span;
  std::string reason;  // "French republican calendar", "a date phrase", ...
  // Whether the day of each end was written ("6 JUN 1801"), not chosen as
  // the first or last of a month or year ("JUN 1801", "1801").
  bool first_day_given = false, last_day_given = false;
  // A dual year that is not of the usual form, read as either of its years:
  // written for a day outside 1 JAN to 24 MAR (or for a whole year), or with
  // a second year that is not the next.
  enum class DualYear : std::uint8_t { kNone, kOutOfSeason, kNotNext };
  DualYear dual = DualYear::kNone;
  std::string dual_text;  // "1731/32"
  // Both ends are one and the same day.
  bool OneDay() const { return span.first && span.last && span.first->serial == span.last->serial; }
};

DateValue ParseDate(std::string_view text);

// An age in years, months and days, each at least 0.
struct AgeCounts {
  std::int32_t years = 0, months = 0, days = 0;
  friend auto operator<=>(const AgeCounts&, const AgeCounts&) = default;
};

struct AgeValue {
  enum class Status : std::uint8_t { kRead, kEmpty, kUnreadable };
  Status status = Status::kEmpty;
  // The ages it allows; an absent end is open ("< 40y" has no youngest,
  // "> 40y" no oldest).
  std::optional<AgeCounts> youngest, oldest;
  bool bare_number = false;  // "76": read as years, not of the GEDCOM form
  bool to_the_day = false;   // given with its days ("40y 2m 5d", "5d"), or STILLBORN
};

AgeValue ParseAge(std::string_view text);

// A day as a GEDCOM date: "6 JUN 1801", Julian days with the calendar
// before them, "@#DJULIAN@ 6 JUN 1801" (5.5.1) or "JULIAN 6 JUN 1801" (7.0).
std::string FormatDay(const Day& day, bool version7);
// An age as a GEDCOM age: "40y 0m 0d".
std::string FormatAge(const AgeSpan& age);
// The same, added to the end of `out`.
void AppendDay(const Day& day, bool version7, std::string& out);
void AppendAge(const AgeSpan& age, std::string& out);

}  // namespace orvane::gedcom
