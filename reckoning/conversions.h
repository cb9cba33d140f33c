// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The date and number conversions of the Update command, with their format
// settings.
//
// These are the only ways the command turns field texts into dates and
// numbers and dates into answer text. They are written from what the command
// relies on, to the character of their messages, and depend on nothing of
// the C library's locale: only the settings passed in change what they do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "reckoning/calendar_types.h"
#include "reckoning/clock.h"
#include "reckoning/errors.h"

namespace orvane {

// The format settings that the conversions read. Made once at start-up from
// the regional settings (see regional_settings.h) and not changed after.
struct TFormatSettings {
  // The one character between the numbers of a date; shown by the masked
  // date fields in their separator cells.
  char DateSeparator = '/';
  // Only the first of the letters d, m and y (either case) counts: it decides
  // the order of day, month and year in typed dates.
  std::string ShortDateFormat = "m/d/yy";
};

// The full month names, indexed 0 for January. Fixed texts of the program,
// the same under every regional setting.
inline constexpr std::array<std::string_view, 12> LongMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// The order in which the numbers of a typed date are read.
enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order chosen by the first of d, m and y (either case) in a short date
// format; month first when there is none.
// Example:
//   DateOrderOf("m/d/yy")      // MonthDayYear
//   DateOrderOf("dd.MM.yyyy")  // DayMonthYear
//   DateOrderOf("yyyy-MM-dd")  // YearMonthDay
DateOrder DateOrderOf(std::string_view short_date_format);

// What `ReadDate` read: a real date, and whether its year was written as 0
// to 99 and taken as 1900 to 1999.
struct DateRead {
  CalendarDate date;
  bool two_digit_year = false;
};

// Reads a date: a number, the separator and a number, then optionally a second
// separator and a third number, with blanks (spaces) allowed around each
// number and separator. Digits of a number are taken while its value is
// below 1000. A year of 0 to 99 among three numbers means 1900 to 1999; with
// two numbers the year is the current one of `clock`. The result must be a
// real date from year 1 to 9999.
// Fails with kInvalidDate on `text` otherwise. The date is checked as the
// three numbers stand, without making a date value.
// Example (separator "/", format "m/d/yy"):
//   ReadDate("12/05/1990", fs, clock)  // 5 December 1990
//   ReadDate("1 /05/  90", fs, clock)  // 5 January 1990, two_digit_year
//   ReadDate("  /  /    ", fs, clock)  // "'  /  /    ' is not a valid date"
Result<DateRead> ReadDate(std::string_view text, const TFormatSettings& settings,
                          const Clock& clock);

// Whether year, month and day make a real date of the years 1 to 9999 under
// the Gregorian leap-year rule.
bool IsRealDate(std::int32_t year, std::int32_t month, std::int32_t day);

// Reads a signed 32-bit integer: any number of leading spaces, then an
// optional sign, then decimal digits, or "$" and hexadecimal digits, to the
// very end of the text.
// Fails with kInvalidInteger on `text` otherwise.
// Example:
//   TryStrToInt("  7")  // 7
//   TryStrToInt("1 2")  // "'1 2' is not a valid integer value"
Result<std::int32_t> TryStrToInt(std::string_view text);
// The same, throwing EConvertError with the message.
std::int32_t StrToInt(std::string_view text);

// Writes an integer in decimal: a leading "-" when negative, no padding.
std::string IntToStr(std::int64_t value);

}  // namespace orvane
