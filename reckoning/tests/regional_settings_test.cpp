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

}  // namespace
}  // namespace orvane
