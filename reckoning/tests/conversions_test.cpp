#include "reckoning/conversions.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <stdexcept>

#include "reckoning/exceptions.h"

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

TEST(StrToDate, ReadsDatesInEachOrder) {
  const struct {
    char separator;
    const char* format;
    const char* text;
    chr::year_month_day date;
  } kCases[] = {
      {'/', "m/d/yy", "12/05/1990", chr::year{1990} / 12 / 5},
      {'/', "d/m/yy", "12/05/1990", chr::year{1990} / 5 / 12},
      {'/', "m/d/yy", " 1/05/1990", chr::year{1990} / 1 / 5},
      {'/', "m/d/yy", "1 /05/1990", chr::year{1990} / 1 / 5},
      {'/', "m/d/yy", "12/05/  90", chr::year{1990} / 12 / 5},
      {'/', "m/d/yy", "01/01/0050", chr::year{1950} / 1 / 1},  // the value counts, not digits
      {'/', "m/d/yy", "12/05/19  ", chr::year{1919} / 12 / 5},
      {'/', "m/d/yy", "12/05/  99", chr::year{1999} / 12 / 5},
      {'/', "m/d/yy", "02/29/2000", chr::year{2000} / 2 / 29},
      {'/', "m/d/yy", "02/29/1600", chr::year{1600} / 2 / 29},
      {'/', "m/d/yy", "12/31/9999", chr::year{9999} / 12 / 31},
      {'/', "m/d/yy", "01/01/0100", chr::year{100} / 1 / 1},
      {'/', "m/d/yy", "1/2/3", chr::year{1903} / 1 / 2},
      {'/', "m/d/yy", "  1  /  2  /  1999  ", chr::year{1999} / 1 / 2},
      {'/', "m/d/yy", "0001/0002/1999", chr::year{1999} / 1 / 2},  // leading zeros are free
      {'/', "y/m/d", "90/03/0005", chr::year{1990} / 3 / 5},
      {'-', "yyyy-m-d", "1990-03-05", chr::year{1990} / 3 / 5},
      {'.', "d.m.yyyy", "05.03.1990", chr::year{1990} / 3 / 5},
      // Two numbers take the current year of the clock.
      {'/', "m/d/yy", "12/05", chr::year{2026} / 12 / 5},
      {'/', "d/m/yy", "12/05", chr::year{2026} / 5 / 12},
      {'/', "y/m/d", "12/05", chr::year{2026} / 12 / 5},
  };
  for (const auto& c : kCases) {
    const TDateTime value = StrToDate(c.text, Settings(c.separator, c.format), kToday);
    EXPECT_EQ(value, TDateTime(chr::sys_days(c.date))) << '"' << c.text << "\" under " << c.format;
  }
}

TEST(StrToDate, RejectsWithTheWholeText) {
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
    EXPECT_EQ(ConvertMessage([&] { StrToDate(text, Settings(c.separator, c.format), kToday); }),
              "'" + text + "' is not a valid date");
  }
  // A year of 0 among three numbers is 1900, a real year.
  EXPECT_EQ(StrToDate("12/05/0000", Settings('/', "m/d/yy"), kToday),
            TDateTime(chr::sys_days(chr::year{1900} / 12 / 5)));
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

TEST(EncodeDate, AcceptsRealDatesOnly) {
  EXPECT_EQ(EncodeDate(2000, 2, 29), TDateTime(chr::sys_days(chr::year{2000} / 2 / 29)));
  EXPECT_EQ(EncodeDate(1, 1, 1), TDateTime(chr::sys_days(chr::year{1} / 1 / 1)));
  EXPECT_EQ(EncodeDate(9999, 12, 31), TDateTime(chr::sys_days(chr::year{9999} / 12 / 31)));
  const struct {
    int year, month, day;
  } kRejected[] = {{1999, 2, 29}, {1900, 2, 29}, {2000, 4, 31}, {2000, 2, 31},
                   {0, 1, 1},     {-499, 6, 1},  {10000, 1, 1}, {2000, 0, 1},
                   {2000, 13, 1}, {2000, 1, 0},  {2000, 1, -3}, {2000, 1, 32}};
  for (const auto& c : kRejected) {
    EXPECT_EQ(ConvertMessage([&] { EncodeDate(c.year, c.month, c.day); }),
              "Invalid argument to date encode")
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(DecodeDate, RoundTripsEveryDayOfTheRange) {
  for (chr::sys_days d = chr::sys_days{chr::year{1} / 1 / 1};
       d <= chr::sys_days{chr::year{9999} / 12 / 31}; d += chr::days{1}) {
    const DecodedDate parts = DecodeDate(TDateTime(d));
    ASSERT_EQ(EncodeDate(parts.year, parts.month, parts.day), TDateTime(d));
  }
}

TEST(FormatDateTime, WritesBothAnswerFormats) {
  const struct {
    int year, month, day;
    const char* text;
  } kCases[] = {
      {1890, 3, 5, "Abt 05 March 1890"},      {999, 12, 25, "Abt 25 December 0999"},
      {2001, 9, 1, "Abt 01 September 2001"},  {1, 1, 1, "Abt 01 January 0001"},
      {9999, 12, 31, "Abt 31 December 9999"},
  };
  for (const auto& c : kCases) {
    const TDateTime value = EncodeDate(c.year, c.month, c.day);
    EXPECT_EQ(FormatDateTime("\"Abt\" dd mmmm yyyy", value), c.text);
    EXPECT_EQ(FormatDateTime("\"Abt\" dd mmmm yyyyy", value), c.text);
  }
  for (int month = 1; month <= 12; ++month) {
    EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2000, month, 1)), LongMonthNames[month - 1u]);
  }
  // Quoted text keeps its letters as text.
  EXPECT_EQ(FormatDateTime("\"dd mmmm yyyy\"", EncodeDate(2000, 1, 1)), "dd mmmm yyyy");
}

TEST(FormatDateTime, RejectsElementsItDoesNotKnow) {
  const TDateTime value = EncodeDate(2000, 1, 1);
  for (const char* format : {"d", "ddd", "mm", "mmm", "yy", "yyyyyy", "hh", "/", "\"Abt"}) {
    EXPECT_THROW(FormatDateTime(format, value), std::invalid_argument) << format;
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
