// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/regional_settings.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

TEST(SettingsFromKeys, KeysAndDefaults) {
  const struct {
    RegionalKeys keys;
    char separator;
    const char* format;
  } kCases[] = {
      {{std::nullopt, std::nullopt}, '/', "m/d/yy"},
      {{"", std::nullopt}, '/', "m/d/yy"},  // an empty "sDate" counts as missing
      {{".", "dd.MM.yyyy"}, '.', "dd.MM.yyyy"},
      {{"-/", "yyyy-MM-dd"}, '-', "yyyy-MM-dd"},  // the first character only
      {{std::nullopt, ""}, '/', ""},              // an empty format is a format
      {{std::nullopt, "dddddddddddddddXYZ"}, '/', "ddddddddddddddd"},  // first 15 count
      {{std::nullopt,
        "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
        "\u00e9\u00e9\u00e9y"},
       '/',
       "\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9"
       "\u00e9"},  // characters, not bytes
      // Characters that cannot stand between the numbers of a date.
      {{"1", std::nullopt}, '/', "m/d/yy"},
      {{" ", std::nullopt}, '/', "m/d/yy"},
      {{"_", std::nullopt}, '/', "m/d/yy"},
      {{"\t", std::nullopt}, '/', "m/d/yy"},
      {{"\u5e74", std::nullopt}, '/', "m/d/yy"},
  };
  for (const auto& c : kCases) {
    const TFormatSettings s = SettingsFromKeys(c.keys);
    EXPECT_EQ(s.DateSeparator, c.separator) << c.keys.sDate.value_or("(missing)");
    EXPECT_EQ(s.ShortDateFormat, c.format) << c.keys.sShortDate.value_or("(missing)");
  }
}

TEST(KeysFromCDateFormat, LocalesShortDateFormats) {
  const struct {
    const char* d_fmt;
    std::optional<std::string> sDate;
    std::optional<std::string> sShortDate;
  } kCases[] = {
      {"%m/%d/%y", "/", "m/d/yy"},    // C and POSIX: the defaults
      {"%d/%m/%y", "/", "d/m/yy"},    // en_GB
      {"%d.%m.%Y", ".", "d.m.yyyy"},  // de_DE
      {"%Y-%m-%d", "-", "yyyy-m-d"},  // sv_SE
      {"%F", "-", "yyyy-m-d"},        // composite forms
      {"%D", "/", "m/d/yy"},
      {"%e/%-m/%Oy", "/", "d/m/yy"},                                 // flags and modifiers
      {"%Y\u5e74%m\u6708%d\u65e5", "\u5e74", "yyyy\u5e74m\u5e74d"},  // ja_JP
      {"%d %b %Y", " ", "d m yyyy"},
      {"", std::nullopt, std::nullopt},
      {"%d%m%Y", std::nullopt, "dmyyyy"},
      {"%", std::nullopt, std::nullopt},
  };
  for (const auto& c : kCases) {
    const RegionalKeys keys = KeysFromCDateFormat(c.d_fmt);
    EXPECT_EQ(keys.sDate, c.sDate) << c.d_fmt;
    EXPECT_EQ(keys.sShortDate, c.sShortDate) << c.d_fmt;
  }
}

TEST(KeysFromCDateFormat, ThroughToSettings) {
  // The C locale's format gives exactly the defaults; a year-first locale
  // gives the year-first order.
  EXPECT_EQ(SettingsFromKeys(KeysFromCDateFormat("%m/%d/%y")).ShortDateFormat, "m/d/yy");
  const TFormatSettings sv = SettingsFromKeys(KeysFromCDateFormat("%Y-%m-%d"));
  EXPECT_EQ(sv.DateSeparator, '-');
  EXPECT_EQ(DateOrderOf(sv.ShortDateFormat), DateOrder::YearMonthDay);
  // A Japanese format keeps its year-first order with the default separator.
  const TFormatSettings ja = SettingsFromKeys(KeysFromCDateFormat("%Y\u5e74%m\u6708%d\u65e5"));
  EXPECT_EQ(ja.DateSeparator, '/');
  EXPECT_EQ(DateOrderOf(ja.ShortDateFormat), DateOrder::YearMonthDay);
}

TEST(KeysFromWindowsLocale, ShortDatePictures) {
  const struct {
    std::optional<std::string> picture, separator;  // LOCALE_SSHORTDATE, LOCALE_SDATE
    std::optional<std::string> sDate, sShortDate;
  } kCases[] = {
      {"M/d/yyyy", "/", "/", "m/d/yyyy"},    // en-US
      {"dd/MM/yyyy", "/", "/", "d/m/yyyy"},  // en-GB, fr-FR
      {"dd.MM.yyyy", ".", ".", "d.m.yyyy"},  // de-DE
      {"yyyy-MM-dd", "-", "-", "yyyy-m-d"},  // sv-SE
      {"d/M/yy", "/", "/", "d/m/yy"},        // two-digit years
      {"yy/MM/dd", "/", "/", "yy/m/d"},
      {"yyyy. MM. dd.", ". ", ".", "yyyy.m.d"},  // hu-HU: the first character
      {"yyyy'\u5e74'M'\u6708'd'\u65e5'", "/", "\u5e74", "yyyy\u5e74m\u5e74d"},  // quoted text
      {"dd'.'MM'.'yyyy", std::nullopt, ".", "d.m.yyyy"},
      {"d''MM''yyyy", std::nullopt, "'", "d'm'yyyy"},   // two quotes are one
      {"d 'de' MMMM 'de' yyyy", "/", " ", "d m yyyy"},  // quoted letters are no fields
      {"d. M. yyyy", ".", ".", "d.m.yyyy"},
      {"ddd dd/MM/yyyy", "/", " ", "d m yyyy"},  // a weekday name is no field
      {"dd-MMM-yyyy", "-", "-", "d-m-yyyy"},     // a month name is the month
      {"gg y/M/d", "/", " ", "yy m d"},          // the era is no field
      // The locale's separator where the picture has none of its own.
      {"yyyyMMdd", "-", "-", "yyyy-m-d"},
      {"yyyyMMdd", std::nullopt, std::nullopt, "yyyymd"},
      {"yyyyMMdd", "", std::nullopt, "yyyymd"},
      {std::nullopt, ".", ".", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"'unclosed", "/", "u", std::nullopt},  // quoted to the end
  };
  for (const auto& c : kCases) {
    const RegionalKeys keys = KeysFromWindowsLocale(c.picture, c.separator);
    EXPECT_EQ(keys.sDate, c.sDate) << c.picture.value_or("(missing)");
    EXPECT_EQ(keys.sShortDate, c.sShortDate) << c.picture.value_or("(missing)");
  }
}

TEST(KeysFromWindowsLocale, SameKeysAsTheCLibraryFormatOfTheLocale) {
  // A locale gives the same key values whichever platform describes it, so
  // the fields and the order of dates are the same on both.
  const struct {
    const char* locale;
    const char* picture;
    const char* separator;
    const char* d_fmt;
    DateOrder order;
  } kCases[] = {
      {"en-US", "M/d/yyyy", "/", "%m/%d/%Y", DateOrder::MonthDayYear},
      {"en-GB", "dd/MM/yyyy", "/", "%d/%m/%Y", DateOrder::DayMonthYear},
      {"de-DE", "dd.MM.yyyy", ".", "%d.%m.%Y", DateOrder::DayMonthYear},
      {"sv-SE", "yyyy-MM-dd", "-", "%Y-%m-%d", DateOrder::YearMonthDay},
      {"nl-NL", "d-M-yyyy", "-", "%d-%m-%y", DateOrder::DayMonthYear},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    const RegionalKeys windows = KeysFromWindowsLocale(c.picture, c.separator);
    const RegionalKeys posix = KeysFromCDateFormat(c.d_fmt);
    EXPECT_EQ(windows.sDate, posix.sDate);
    const TFormatSettings from_windows = SettingsFromKeys(windows);
    const TFormatSettings from_posix = SettingsFromKeys(posix);
    EXPECT_EQ(from_windows.DateSeparator, from_posix.DateSeparator);
    EXPECT_EQ(DateOrderOf(from_windows.ShortDateFormat), c.order);
    EXPECT_EQ(DateOrderOf(from_posix.ShortDateFormat), c.order);
  }
}

TEST(KeysFromDateParts, BrowsersShortDates) {
  // What browsers write for 22 November 2001 with a numeric year and
  // two-digit month and day, and the keys and order that follow.
  const struct {
    const char* locale;
    const char* records;
    const char* sDate;
    const char* sShortDate;
    char separator;
    DateOrder order;
  } kCases[] = {
      {"en-US",
       "month\x1f"
       "11\x1eliteral\x1f/\x1e"
       "day\x1f"
       "22\x1eliteral\x1f/\x1eyear\x1f"
       "2001\x1e",
       "/", "m/d/yyyy", '/', DateOrder::MonthDayYear},
      {"en-GB",
       "day\x1f"
       "22\x1eliteral\x1f/\x1emonth\x1f"
       "11\x1eliteral\x1f/\x1eyear\x1f"
       "2001\x1e",
       "/", "d/m/yyyy", '/', DateOrder::DayMonthYear},
      {"de-DE",
       "day\x1f"
       "22\x1eliteral\x1f.\x1emonth\x1f"
       "11\x1eliteral\x1f.\x1eyear\x1f"
       "2001\x1e",
       ".", "d.m.yyyy", '.', DateOrder::DayMonthYear},
      {"sv-SE",
       "year\x1f"
       "2001\x1eliteral\x1f-\x1emonth\x1f"
       "11\x1eliteral\x1f-\x1e"
       "day\x1f"
       "22\x1e",
       "-", "yyyy-m-d", '-', DateOrder::YearMonthDay},
      // A literal of two characters: its first one separates.
      {"hu-HU",
       "year\x1f"
       "2001\x1eliteral\x1f. \x1emonth\x1f"
       "11\x1eliteral\x1f. \x1e"
       "day\x1f"
       "22\x1eliteral\x1f.\x1e",
       ".", "yyyy.m.d", '.', DateOrder::YearMonthDay},
      // Digits of another script, and a right-to-left mark before the slash,
      // which cannot separate: the default "/" stays, the order is kept.
      {"ar-EG",
       "day\x1f\u0662\u0662\x1eliteral\x1f\u200f/\x1emonth\x1f\u0661\u0661\x1eliteral\x1f\u200f/"
       "\x1eyear\x1f\u0662\u0660\u0660\u0661\x1e",
       "\u200f", "d\u200fm\u200fyyyy", '/', DateOrder::DayMonthYear},
      // A two-digit year; a trailing literal and an era count for nothing.
      {"two-digit year",
       "day\x1f"
       "22\x1eliteral\x1f.\x1emonth\x1f"
       "11\x1eliteral\x1f.\x1eyear\x1f"
       "01\x1eliteral\x1f \x1e"
       "era\x1f"
       "AD\x1e",
       ".", "d.m.yy", '.', DateOrder::DayMonthYear},
      {"percent sign",
       "day\x1f"
       "22\x1eliteral\x1f%\x1emonth\x1f"
       "11\x1e",
       "%", "d%m", '%', DateOrder::DayMonthYear},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.locale);
    const std::vector<DatePart> parts = DatePartsFromRecords(c.records);
    const RegionalKeys keys = KeysFromDateParts(parts);
    EXPECT_EQ(keys.sDate, c.sDate);
    EXPECT_EQ(keys.sShortDate, c.sShortDate);
    const TFormatSettings settings = SettingsFromKeys(keys);
    EXPECT_EQ(settings.DateSeparator, c.separator);
    EXPECT_EQ(DateOrderOf(settings.ShortDateFormat), c.order);
  }
}

TEST(KeysFromDateParts, NothingToGo) {
  // No parts (a browser without Intl), or records without a type: the
  // defaults hold.
  for (const char* records : {"", "\x1e\x1e", "day22\x1e"}) {
    const std::vector<DatePart> parts = DatePartsFromRecords(records);
    const TFormatSettings settings = SettingsFromKeys(KeysFromDateParts(parts));
    EXPECT_EQ(settings.DateSeparator, '/') << records;
    EXPECT_EQ(settings.ShortDateFormat, "m/d/yy") << records;
  }
  // A record cut short at the end still counts.
  const std::vector<DatePart> parts = DatePartsFromRecords(
      "day\x1f"
      "22\x1eliteral\x1f.");
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[1].value, ".");
}

}  // namespace
}  // namespace orvane
