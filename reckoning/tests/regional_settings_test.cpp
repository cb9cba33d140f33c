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

}  // namespace
}  // namespace orvane
