// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/conversions.h"

#include <charconv>
#include <chrono>
#include <limits>
#include <optional>

#include "reckoning/exceptions.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

// Character classes by value, never by the C library's locale.
constexpr bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// The value of a hexadecimal digit in either case, so 'b' and 'B' give 11. Anything else gives -1,
// which TryStrToInt takes as the end of a valid number.
constexpr int HexValue(char c) {
  if (IsDigit(c))
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}
constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads a date text left to right; every method answers false when the text
// does not have the required shape at the current position.
class DateScanner {
 public:
  DateScanner(std::string_view text, char separator) : text_(text), separator_(separator) {}

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ')
      ++pos_;
  }
  bool AtEnd() const { return pos_ == text_.size(); }
  bool Separator() {
    // A mismatch leaves the position alone, so ReadDate can try for the second separator and still
    // test for the end of the text at the same place.
    if (pos_ < text_.size() && text_[pos_] == separator_) {
      ++pos_;
      return true;
    }
    return false;
  }
  // A run of digits, taken while the value read so far is below 1000, so the
  // value never exceeds 9999.
  bool Number(std::int32_t& value) {
    if (pos_ >= text_.size() || !IsDigit(text_[pos_]))
      return false;
    value = 0;
    // The value is limited, not the digit count: "00012" reads as 12, while "12345" stops at 1234
    // and leaves the 5 to fail the caller's next separator or end test.
    while (pos_ < text_.size() && IsDigit(text_[pos_]) && value < 1000) {
      value = value * 10 + (text_[pos_] - '0');  // [0, 9999]
      ++pos_;
    }
    return true;
  }

 private:
  std::string_view text_;
  char separator_;
  std::size_t pos_ = 0;
};

}  // namespace

void ThrowConversionError(const ConversionError& error) {
  throw EConvertError(MessageOf(error));
}

bool IsRealDate(std::int32_t year, std::int32_t month, std::int32_t day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    return false;
  // Every month has at least 28 days, so only days 29 to 31 need the calendar check below, which
  // accepts 29 February 2000 but not 29 February 1900.
  if (day <= 28)
    return true;
  return chr::year_month_day{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                             chr::day{static_cast<unsigned>(day)}}
      .ok();
}

DateOrder DateOrderOf(std::string_view short_date_format) {
  for (const char c : short_date_format) {
    switch (Lower(c)) {
      case 'd':
        return DateOrder::DayMonthYear;
      case 'm':
        return DateOrder::MonthDayYear;
      case 'y':
        return DateOrder::YearMonthDay;
      default:
        break;
    }
  }
  return DateOrder::MonthDayYear;
}

Result<DateRead> ReadDate(std::string_view text, const TFormatSettings& settings,
                          const Clock& clock) {
  // Every failure below returns this one error. It views the whole text handed in, not the part
  // that failed, and copies nothing.
  const ConversionError invalid{ErrorKind::kInvalidDate, text};
  std::int32_t n[3] = {0, 0, 0};
  int count = 0;
  const char sep = settings.DateSeparator;
  // Neither lambda checks bounds. They may be called only once the size test below has established
  // ten characters.
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  const auto value = [&](std::size_t i) { return text[i] - '0'; };
  // The size test must come first, as it guards every index after it. A digit as separator is left
  // to the scan, whose numbers would swallow it: with separator '0', "1200501990" starts with the
  // number 1200.
  if (text.size() == 10 && !(sep >= '0' && sep <= '9') && text[2] == sep && text[5] == sep &&
      digit(0) && digit(1) && digit(3) && digit(4) && digit(6) && digit(7) && digit(8) &&
      digit(9)) {
    // The field filled in every cell, as most dates are: two, two and four
    // digits, read as the scan below reads them.
    n[0] = value(0) * 10 + value(1);
    n[1] = value(3) * 10 + value(4);
    n[2] = ((value(6) * 10 + value(7)) * 10 + value(8)) * 10 + value(9);
    count = 3;
  } else {
    DateScanner scan(text, sep);
    scan.SkipBlanks();
    if (!scan.Number(n[0]))
      return invalid;
    scan.SkipBlanks();
    if (!scan.Separator())
      return invalid;
    scan.SkipBlanks();
    if (!scan.Number(n[1]))
      return invalid;
    scan.SkipBlanks();
    count = 2;
    // Without a second separator the date has two numbers. With one, a third number is required,
    // so "12/05" can pass but "12/05/" fails.
    if (scan.Separator()) {
      scan.SkipBlanks();
      if (!scan.Number(n[2]))
        return invalid;
      scan.SkipBlanks();
      count = 3;
    }
    if (!scan.AtEnd())
      return invalid;
  }

  const DateOrder order = DateOrderOf(settings.ShortDateFormat);
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  bool two_digit_year = false;
  if (count == 3) {
    switch (order) {
      case DateOrder::MonthDayYear:
        month = n[0], day = n[1], year = n[2];
        break;
      case DateOrder::DayMonthYear:
        day = n[0], month = n[1], year = n[2];
        break;
      case DateOrder::YearMonthDay:
        year = n[0], month = n[1], day = n[2];
        break;
    }
    // Only three-number dates come here: 90 and 0090 both become 1990, and 0 becomes 1900, but 100
    // stays the year 100.
    if (year <= 99) {
      year += 1900;  // the value counts, not the digits typed
      two_digit_year = true;
    }
  } else {
    // Two numbers: day first only under a day-first format, else month first.
    if (order == DateOrder::DayMonthYear) {
      day = n[0], month = n[1];
    } else {
      month = n[0], day = n[1];
    }
    // The clock is asked only for two-number dates. Whether 29 February typed this way is accepted
    // thus depends on the current year.
    year = static_cast<int>(clock.Today().year());
  }

  // This must precede the narrowing below: a checked year is at most 9999, so all three numbers
  // fit 16 bits.
  if (!IsRealDate(year, month, day))
    return invalid;
  return DateRead{CalendarDate{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                               static_cast<std::int16_t>(day)},
                  two_digit_year};
}

Result<std::int32_t> TryStrToInt(std::string_view text) {
  const ConversionError invalid{ErrorKind::kInvalidInteger, text};
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ')
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // The "$" is looked for after the sign, so "-$10" reads as -16.
  const bool hex = i < text.size() && text[i] == '$';
  if (hex)
    ++i;
  // Rejects texts with no digits, such as "", "-" and "$", which would otherwise read as 0.
  if (i == text.size())
    return invalid;

  // Accumulate the magnitude; one past INT32_MAX is allowed for "-2147483648".
  const std::int64_t limit =
      static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + (negative ? 1 : 0);
  const int base = hex ? 16 : 10;
  std::int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = hex ? HexValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0)
      return invalid;
    magnitude = magnitude * base + digit;
    // Testing after each digit keeps the magnitude far inside 64 bits however long the text is.
    // Hexadecimal has the same limit, so "$FFFFFFFF" fails and does not wrap to -1.
    if (magnitude > limit)
      return invalid;
  }
  // Negated at 64 bits before narrowing, since 2147483648 itself does not fit the 32-bit result
  // but its negative does.
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::int32_t StrToInt(std::string_view text) {
  return ValueOrThrow(TryStrToInt(text));
}

std::string IntToStr(std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of room
  // and its error code needs no test.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace orvane
