// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Regional settings as a broken or unusual system hands them over: the date
// fields must stay usable whatever the keys say. A separator that cannot
// stand between the numbers of a date (empty, more than one byte, a digit, a
// blank, "_", a control character) leaves "/" in force; a short date format
// of any length is cut to its first 15 characters and only its first d, m or
// y counts.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "reckoning/regional_settings.h"
#include "reckoning/tests/age_form.h"
#include "reckoning/update_command.h"

namespace orvane {
namespace {

TEST(OddSettings, DateFieldsStayUsable) {
  const std::string very_long(100000, 'y');
  const struct {
    const char* name;
    RegionalKeys keys;
    char separator;
    DateOrder order;
  } kCases[] = {
      {"empty separator", {"", "dd.MM.yyyy"}, '/', DateOrder::DayMonthYear},
      {"multi-byte separator", {"\u2013", "yyyy\u2013MM\u2013dd"}, '/', DateOrder::YearMonthDay},
      {"no-break space", {"\u00a0", "d\u00a0MMM\u00a0yyyy"}, '/', DateOrder::DayMonthYear},
      {"digit separator", {"1", "d1m1y"}, '/', DateOrder::DayMonthYear},
      {"blank separator", {" ", "dd MM yyyy"}, '/', DateOrder::DayMonthYear},
      {"unfilled mark", {"_", "m_d_y"}, '/', DateOrder::MonthDayYear},
      {"control character", {"\x7f", std::nullopt}, '/', DateOrder::MonthDayYear},
      {"invalid UTF-8", {"\xff.", "\xc3"}, '/', DateOrder::MonthDayYear},
      {"very long format", {"-", very_long}, '-', DateOrder::YearMonthDay},
      {"format without d, m or y", {".", "%%%% Q4 %%%%"}, '.', DateOrder::MonthDayYear},
      {"both missing", {std::nullopt, std::nullopt}, '/', DateOrder::MonthDayYear},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const TFormatSettings s = SettingsFromKeys(c.keys);
    EXPECT_EQ(s.DateSeparator, c.separator);
    EXPECT_LE(s.ShortDateFormat.size(), 15u * 4u);  // at most 15 characters of UTF-8
    EXPECT_EQ(DateOrderOf(s.ShortDateFormat), c.order);

    // Dates typed into the fields as these settings ask for them reckon.
    EXPECT_EQ(AgeAnswer(FieldText(s, "15", "03", "1950"), FieldText(s, "15", "03", "1990"), s),
              "Years 40 Months 0 Days 0");

    // An empty field is refused with its own text, separators included.
    const std::string blank = std::string("  ") + s.DateSeparator + "  " + s.DateSeparator + "    ";
    EXPECT_EQ(AgeAnswer(blank, blank, s), "'" + blank + "' is not a valid date.");
  }
}

}  // namespace
}  // namespace orvane
