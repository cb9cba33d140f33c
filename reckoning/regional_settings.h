// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The regional settings: read once at start-up, before any window exists,
// and turned into the format settings of the conversions.
//
// Two keys matter. "sDate" gives `DateSeparator` (its first character; an
// empty value counts as missing; "/" when missing) and "sShortDate" gives
// `ShortDateFormat` (only its first 15 characters count; "m/d/yy" when
// missing). Where the key values come from is the platform's affair (see
// `ReadSystemRegionalKeys`); turning them into settings is pure.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "reckoning/conversions.h"

namespace orvane {

struct RegionalKeys {
  std::optional<std::string> sDate;       // UTF-8
  std::optional<std::string> sShortDate;  // UTF-8
};

// The format settings from the key values.
//
// The separator is one character that the masked date fields show and that
// a date must use between its numbers. A first character that cannot serve
// as one (a digit, which would be read as part of a number; a blank, which
// the date reading skips; "_", the mark of an unfilled cell; a control
// character; or a character outside ASCII, which is not one byte of text)
// leaves the default "/" in force, so that the date fields stay usable.
// Example:
//   SettingsFromKeys({".", "dd.MM.yyyy"})  // {'.', "dd.MM.yyyy"}
//   SettingsFromKeys({"", std::nullopt})   // {'/', "m/d/yy"}
TFormatSettings SettingsFromKeys(const RegionalKeys& keys);

// The key values that a C library short date format (`D_FMT`, such as
// "%d.%m.%Y") stands for: "sDate" is its first literal character, and
// "sShortDate" its day, month and year fields in order, joined by that
// character. Either is missing when the format has none.
// Example:
//   KeysFromCDateFormat("%m/%d/%y")  // {"/", "m/d/yy"}
//   KeysFromCDateFormat("%Y-%m-%d")  // {"-", "yyyy-m-d"}
RegionalKeys KeysFromCDateFormat(std::string_view d_fmt);

// The key values that the locale information of Windows stands for, read the
// same way: `short_date` is a short date picture (LOCALE_SSHORTDATE, such as
// "dd.MM.yyyy": d and dd the day, M to MMMM the month, y and yy a two-digit
// year, yyyy a full one, ddd and dddd weekday names and g the era, which hold
// no number of a date; text in single quotes stands as it is), and
// `date_separator` the locale's separator (LOCALE_SDATE), which counts only
// where the picture has no literal character: the picture is what dates are
// written in, and a separator of its own is the one it shows.
// Example:
//   KeysFromWindowsLocale("M/d/yyyy", "/")    // {"/", "m/d/yyyy"}
//   KeysFromWindowsLocale("dd.MM.yyyy", ".")  // {".", "d.m.yyyy"}
//   KeysFromWindowsLocale("yyyyMMdd", "-")    // {"-", "yyyy-m-d"}
RegionalKeys KeysFromWindowsLocale(const std::optional<std::string>& short_date,
                                   const std::optional<std::string>& date_separator);

// One part of a date as a browser writes it in its short form
// (`Intl.DateTimeFormat(...).formatToParts`): a type such as "day", "month",
// "year" or "literal", and the text that stands for it.
struct DatePart {
  std::string type;
  std::string value;  // UTF-8
};

// The key values that the parts of a short date stand for: each day, month
// and year part becomes the C library field of the same kind (a year of one
// or two characters "%y", a longer one "%Y"), each literal stands as it is, other
// parts (an era, a weekday) count for nothing, and the format so made gives
// the keys as `KeysFromCDateFormat` does.
// Example:
//   KeysFromDateParts({{"day", "22"}, {"literal", "."}, {"month", "11"},
//                      {"literal", "."}, {"year", "2001"}})  // {".", "d.m.yyyy"}
RegionalKeys KeysFromDateParts(std::span<const DatePart> parts);

// The parts of a short date in the plain form a browser's script hands them
// over: for each part its type, U+001F, its value and U+001E.
// Example: "day\x1f22\x1eliteral\x1f/\x1e" gives {"day", "22"}, {"literal", "/"}.
std::vector<DatePart> DatePartsFromRecords(std::string_view records);

// The key values of the user's regional configuration, as the platform holds
// them (the C library's locale on POSIX systems, the user's default locale on
// Windows); missing keys where it tells nothing. Reads the system each time it is
// called: the program calls it once, at start-up.
RegionalKeys ReadSystemRegionalKeys();

}  // namespace orvane
