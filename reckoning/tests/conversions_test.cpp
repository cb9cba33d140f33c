// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>

#include <stdexcept>

#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

const FixedClock kToday{chr::year{2026} / 12 / 22};

TFormatSettings Settings(char separator, std::string format) {
  return TFormatSettings{separator, std::move(format)};
}

// The message of the EConvertError that `f` throws, or "" when it throws none.
template <class F>
std::string ConvertMessage(F f) {
  try {
    f();
  } catch (const EConvertError& e) {
    return e.what();
  }
  return "";
}

// What the Update command answers for the event date of a birth on `text`
// at an age of 0: the date as the answer writer writes it, or the message
// as the error box shows it.
std::string EventAtAgeZero(std::string_view text, const TFormatSettings& settings) {
  const UpdateOutcome outcome =
      RunUpdateCommand(UpdateMode::kEvent, {text, "", "0", "0", "0"}, settings, kToday);
  if (!outcome.ok())
    return MessageOf(*outcome.error) + ".";
  return AnswerText(outcome.result);
}

TEST(DateOrderOf, FirstOfDmyDecides) {
  const struct {
    const char* format;
    DateOrder order;
  } kCases[] = {
      {"m/d/yy", DateOrder::MonthDayYear}, {"dd/MM/yyyy", DateOrder::DayMonthYear},
      {"D.M.Y", DateOrder::DayMonthYear},  {"yyyy-MM-dd", DateOrder::YearMonthDay},
      {"Y", DateOrder::YearMonthDay},      {"", DateOrder::MonthDayYear},
      {"%%-//", DateOrder::MonthDayYear},  {"xMd", DateOrder::MonthDayYear},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(DateOrderOf(c.format), c.order) << c.format;
}

// The product's path: the text read by ReadDate, reckoned by the Update
// command with an age of nothing, and written by the answer writer.
TEST(ReadDate, ReadsDatesInEachOrderAsTheAnswerWritesThem) {
  const struct {
    char separator;
    const char* format;
    const char* text;
    const char* answer;  // the event date at an age of 0
  } kCases[] = {
      {'/', "m/d/yy", "12/05/1990", "Abt 05 December 1990"},
      {'/', "d/m/yy", "12/05/1990", "Abt 12 May 1990"},
      {'/', "m/d/yy", " 1/05/1990", "Abt 05 January 1990"},
      {'/', "m/d/yy", "1 /05/1990", "Abt 05 January 1990"},
      {'/', "m/d/yy", "12/05/  90", "Abt 05 December 1990"},
      {'/', "m/d/yy", "01/01/0050", "Abt 01 January 1950"},  // the value counts, not digits
      {'/', "m/d/yy", "12/05/19  ", "Abt 05 December 1919"},
      {'/', "m/d/yy", "12/05/  99", "Abt 05 December 1999"},
      // Read as 29 February; the event at an age of 0 from it is 1 March
      // (the reckoning's February of 28 days).
      {'/', "m/d/yy", "02/29/2000", "Abt 01 March 2000"},
      {'/', "m/d/yy", "02/29/1600", "Abt 01 March 1600"},
      {'/', "m/d/yy", "12/31/9999", "Abt 31 December 9999"},
      {'/', "m/d/yy", "01/01/0100", "Abt 01 January 0100"},
      {'/', "m/d/yy", "1/2/3", "Abt 02 January 1903"},
      {'/', "m/d/yy", "  1  /  2  /  1999  ", "Abt 02 January 1999"},
      {'/', "m/d/yy", "0001/0002/1999", "Abt 02 January 1999"},  // leading zeros are free
      {'/', "y/m/d", "90/03/0005", "Abt 05 March 1990"},
      {'-', "yyyy-m-d", "1990-03-05", "Abt 05 March 1990"},
      {'.', "d.m.yyyy", "05.03.1990", "Abt 05 March 1990"},
      // Two numbers take the current year of the clock.
      {'/', "m/d/yy", "12/05", "Abt 05 December 2026"},
      {'/', "d/m/yy", "12/05", "Abt 12 May 2026"},
      {'/', "y/m/d", "12/05", "Abt 05 December 2026"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(EventAtAgeZero(c.text, Settings(c.separator, c.format)), c.answer)
        << '"' << c.text << "\" under " << c.format;
  }
}

TEST(ReadDate, RejectsWithTheWholeText) {
  const struct {
    char separator;
    const char* format;
    const char* text;
  } kCases[] = {
      {'/', "m/d/yy", "  /  /    "},  // the empty date field
      {'/', "d/m/yy", "31/02/1990"},  // no such day
      {'/', "m/d/yy", "02/29/1900"},
      {'/', "m/d/yy", "02/29/1700"},
      {'/', "m/d/yy", "12/  /1990"},
      {'/', "m/d/yy", "12/05/    "},  // a second separator with no number after it
      {'/', "m/d/yy", "12/05/1990/"},
      {'/', "m/d/yy", "12/05/12345"},  // digits stop at 9999
      {'/', "m/d/yy", "13/05/1990"},
      {'/', "m/d/yy", "00/05/1990"},
      {'/', "m/d/yy", "12/00/1990"},
      {'/', "m/d/yy", "12"},
      {'/', "m/d/yy", ""},
      {'/', "m/d/yy", "12-05-1990"},
      {'/', "m/d/yy", "+1/05/1990"},
      {'/', "m/d/yy", "12/05/1990x"},
      {'/', "m/d/yy", "12\t/05/1990"},  // only the space is a blank
      {'/', "y/m/d", "05/03/1990"},     // year 1905, month 3, day 1990
      {'.', "d.m.yyyy", "05/03/1990"},
  };
  for (const auto& c : kCases) {
    const std::string text = c.text;
    EXPECT_EQ(EventAtAgeZero(text, Settings(c.separator, c.format)),
              "'" + text + "' is not a valid date.");
  }
  // A year of 0 among three numbers is 1900, a real year.
  EXPECT_EQ(EventAtAgeZero("12/05/0000", Settings('/', "m/d/yy")), "Abt 05 December 1900");
}

// A field filled in every cell is read by a shortcut; with a blank before it
// the same text takes the full scan. Both must read the same date, in every
// order, over every day of a few years, the two-digit years included.
TEST(ReadDate, FilledFieldsReadAsTheFullScanReadsThem) {
  for (const TFormatSettings& s :
       {TFormatSettings{'/', "m/d/yy"}, TFormatSettings{'.', "dd.MM.yyyy"},
        TFormatSettings{'-', "yyyy-mm-dd"}}) {
    for (int a = 0; a <= 99; ++a) {
      for (int b = 0; b <= 99; b += (b < 32 ? 1 : 17)) {
        for (const int c : {0, 1, 29, 31, 41, 99, 100, 1600, 1900, 2000, 2001, 9999}) {
          char text[48];
          std::snprintf(text, sizeof text, "%02d%c%02d%c%04d", a, s.DateSeparator, b,
                        s.DateSeparator, c);
          const Result<DateRead> filled = ReadDate(text, s, kToday);
          const Result<DateRead> scanned = ReadDate(std::string(" ") + text, s, kToday);
          ASSERT_EQ(filled.ok(), scanned.ok()) << text;
          if (filled.ok()) {
            EXPECT_EQ(filled.value().date, scanned.value().date) << text;
            EXPECT_EQ(filled.value().two_digit_year, scanned.value().two_digit_year) << text;
          } else {
            EXPECT_EQ(filled.error().text, text);
          }
        }
      }
    }
  }
}

TEST(IsRealDate, AcceptsRealDatesOnly) {
  for (const auto& [year, month, day] : {std::array{2000, 2, 29}, std::array{1, 1, 1},
                                         std::array{9999, 12, 31}, std::array{1900, 2, 28}}) {
    EXPECT_TRUE(IsRealDate(year, month, day)) << year << "-" << month << "-" << day;
  }
  const struct {
    int year, month, day;
  } kRejected[] = {{1999, 2, 29}, {1900, 2, 29}, {2000, 4, 31}, {2000, 2, 31},
                   {0, 1, 1},     {-499, 6, 1},  {10000, 1, 1}, {2000, 0, 1},
                   {2000, 13, 1}, {2000, 1, 0},  {2000, 1, -3}, {2000, 1, 32}};
  for (const auto& c : kRejected)
    EXPECT_FALSE(IsRealDate(c.year, c.month, c.day)) << c.year << "-" << c.month << "-" << c.day;
}

// Every day from year 100 (the first that four digits can type: 0 to 99
// stand for 1900 to 1999) to 9999, typed in each order, reads as the
// calendar of the standard library names it (the answer writer has a test of
// its own for every day).
TEST(ReadDate, EveryDayReadsAsItself) {
  const TFormatSettings settings[] = {{'/', "m/d/yy"}, {'.', "dd.MM.yyyy"}, {'-', "yyyy-mm-dd"}};
  for (chr::sys_days day = chr::sys_days{chr::year{100} / 1 / 1};
       day <= chr::sys_days{chr::year{9999} / 12 / 31}; day += chr::days{1}) {
    const chr::year_month_day ymd{day};
    const int y = static_cast<int>(ymd.year());
    const unsigned m = static_cast<unsigned>(ymd.month()), d = static_cast<unsigned>(ymd.day());
    const TFormatSettings& s = settings[static_cast<unsigned>(y) % 3];
    char text[16];
    if (s.DateSeparator == '/')
      std::snprintf(text, sizeof text, "%02u/%02u/%04d", m, d, y);
    else if (s.DateSeparator == '.')
      std::snprintf(text, sizeof text, "%02u.%02u.%04d", d, m, y);
    else
      std::snprintf(text, sizeof text, "%04d-%02u-%02u", y, m, d);
    const Result<DateRead> read = ReadDate(text, s, kToday);
    ASSERT_TRUE(read.ok()) << text;
    const CalendarDate want{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                            static_cast<std::int16_t>(d)};
    ASSERT_EQ(read.value().date, want) << text;
    ASSERT_FALSE(read.value().two_digit_year) << text;
  }
}

TEST(StrToInt, ReadsWhatTheNumberFieldsGive) {
  const struct {
    const char* text;
    std::int32_t value;
  } kCases[] = {
      {"12", 12},
      {" 12", 12},
      {"  7", 7},
      {"0", 0},
      {"999", 999},
      {"007", 7},
      {"+5", 5},
      {"-5", -5},
      {"$1F", 31},
      {"$ff", 255},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"-$10", -16},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(StrToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(StrToInt, RejectsWithTheWholeText) {
  for (const char* text : {"", "   ", "1 2", "12 ", "1_", "x", "+", "-", "$", "$g", "2147483648",
                           "-2147483649", "$80000000", "1e3", "\t1", "+ 1", "12\n"}) {
    EXPECT_EQ(ConvertMessage([&] { StrToInt(text); }),
              "'" + std::string(text) + "' is not a valid integer value");
  }
}

TEST(IntToStr, PlainDecimal) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(40), "40");
  EXPECT_EQ(IntToStr(-499), "-499");
  EXPECT_EQ(IntToStr(1234567), "1234567");
}

}  // namespace
}  // namespace orvane
