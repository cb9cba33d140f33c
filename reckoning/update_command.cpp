// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/update_command.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <tuple>

#include "reckoning/reckoning.h"

namespace orvane {
namespace {

// The conversions of one run, each noting the field it reads; a failure is
// noted as the outcome's error and ends the run (every read answers false).
class Reads {
 public:
  Reads(UpdateOutcome& outcome, const TFormatSettings& settings, const Clock& clock)
      : outcome_(outcome), settings_(settings), clock_(clock) {}

  bool Date(UpdateField field, std::string_view text, CalendarDate& date) {
    Note(field);
    const Result<DateRead> read = ReadDate(text, settings_, clock_);
    if (!read.ok())
      return Failed(read.error());
    if (read.value().two_digit_year) {
      outcome_.two_digit_years[outcome_.two_digit_count++] =
          TwoDigitYear{field, text, read.value().date.year};
    }
    date = read.value().date;
    return true;
  }

  bool Count(UpdateField field, std::string_view text, std::int32_t& count) {
    Note(field);
    const Result<std::int32_t> read = TryStrToCount(text);
    if (!read.ok())
      return Failed(read.error());
    count = read.value();
    return true;
  }

  // The encode step: the reckoned triple must be a real date.
  bool RealDate(CalendarDate date) {
    return IsRealDate(date.year, date.month, date.day) ||
           Failed(ConversionError{ErrorKind::kDateEncode, {}});
  }

 private:
  void Note(UpdateField field) { outcome_.read[outcome_.read_count++] = field; }
  bool Failed(const ConversionError& error) {
    outcome_.error = error;
    return false;
  }

  UpdateOutcome& outcome_;
  const TFormatSettings& settings_;
  const Clock& clock_;
};

char* Append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* AppendNumber(char* out, std::int32_t value) {
  return std::to_chars(out, out + 12, value).ptr;
}

// The month names, each in 16 bytes, so that a name is copied as one block.
constexpr std::array<std::array<char, 16>, 12> kPaddedMonthNames = [] {
  std::array<std::array<char, 16>, 12> names{};
  for (std::size_t m = 0; m < 12; ++m)
    LongMonthNames[m].copy(names[m].data(), LongMonthNames[m].size());
  return names;
}();

// "00" to "99".
constexpr std::array<std::array<char, 2>, 100> kTwoDigits = [] {
  std::array<std::array<char, 2>, 100> digits{};
  for (std::size_t i = 0; i < 100; ++i)
    digits[i] = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
  return digits;
}();

// "Abt dd mmmm yyyy", as both date formats write a real date.
char* AppendAbtDate(char* out, CalendarDate date) {
  out = Append(out, "Abt ");
  std::memcpy(out, kTwoDigits[static_cast<std::size_t>(date.day)].data(), 2);
  out += 2;
  *out++ = ' ';
  // 7 + 16 bytes stay within kMaxAnswerText; the bytes past the name are
  // written over next.
  const auto m = static_cast<std::size_t>(date.month - 1);
  std::memcpy(out, kPaddedMonthNames[m].data(), 16);
  out += LongMonthNames[m].size();
  *out++ = ' ';
  const auto y = static_cast<std::size_t>(date.year);  // [1, 9999]: always four digits
  std::memcpy(out, kTwoDigits[y / 100].data(), 2);
  std::memcpy(out + 2, kTwoDigits[y % 100].data(), 2);
  return out + 4;
}

}  // namespace

std::string AgeText(AgeSpan age) {
  return AnswerText(UpdateResult{UpdateResult::Kind::Age, age, {}});
}

Result<std::int32_t> TryStrToCount(std::string_view text) {
  // The usual text first: one to three digits, as the number field holds,
  // read without a branch on the length (which varies from row to row): the
  // first, the middle and the last character, which are the same character
  // for fewer digits.
  const std::size_t n = text.size();
  if (n - 1 < 3) {
    const auto digit = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) - '0';
    };
    const std::uint32_t first = digit(0), middle = digit(n / 2), last = digit(n - 1);
    // What each of them is worth, by the length.
    static constexpr std::uint32_t kFirst[4] = {0, 1, 10, 100}, kMiddle[4] = {0, 0, 0, 10},
                                   kLast[4] = {0, 0, 1, 1};
    if (std::max({first, middle, last}) <= 9)
      return static_cast<std::int32_t>(first * kFirst[n] + middle * kMiddle[n] + last * kLast[n]);
  }
  const Result<std::int32_t> value = TryStrToInt(text);
  if (value.ok() && (value.value() < 0 || value.value() > 999))
    return ConversionError{ErrorKind::kCountRange, text};
  return value;
}

std::int32_t StrToCount(std::string_view text) {
  return ValueOrThrow(TryStrToCount(text));
}

UpdateOutcome RunUpdateCommand(UpdateMode mode, const UpdateFields& fields,
                               const TFormatSettings& settings, const Clock& clock) {
  UpdateOutcome outcome;
  Reads reads(outcome, settings, clock);
  UpdateResult& r = outcome.result;
  CalendarDate birth, event;
  std::int32_t years = 0, months = 0, days = 0;
  switch (mode) {
    case UpdateMode::kNone:
      break;
    case UpdateMode::kAge:
      if (!reads.Date(UpdateField::kEvent, fields.event, event) ||
          !reads.Date(UpdateField::kBirth, fields.birth, birth))
        break;
      // Real dates compare in calendar order as (year, month, day).
      if (std::tie(birth.year, birth.month, birth.day) >
          std::tie(event.year, event.month, event.day)) {
        r.kind = UpdateResult::Kind::BirthAfterEvent;
      } else {
        r = {UpdateResult::Kind::Age, CalcAgeAtEvent(birth, event), {}};
      }
      break;
    case UpdateMode::kBirth:
      if (!reads.Date(UpdateField::kEvent, fields.event, event) ||
          !reads.Count(UpdateField::kDays, fields.days, days) ||
          !reads.Count(UpdateField::kMonths, fields.months, months) ||
          !reads.Count(UpdateField::kYears, fields.years, years))
        break;
      birth = CalcBirthDate(event, years, months, days);
      if (reads.RealDate(birth))
        r = {UpdateResult::Kind::BirthDate, {}, birth};
      break;
    case UpdateMode::kEvent:
      if (!reads.Date(UpdateField::kBirth, fields.birth, birth) ||
          !reads.Count(UpdateField::kYears, fields.years, years) ||
          !reads.Count(UpdateField::kMonths, fields.months, months) ||
          !reads.Count(UpdateField::kDays, fields.days, days))
        break;
      event = CalcEventDate(birth, years, months, days);
      if (reads.RealDate(event))
        r = {UpdateResult::Kind::EventDate, {}, event};
      break;
  }
  return outcome;
}

char* WriteAnswerText(const UpdateResult& result, char* out) {
  switch (result.kind) {
    case UpdateResult::Kind::None:
      break;
    case UpdateResult::Kind::Age:
      out = Append(out, "Years ");
      out = AppendNumber(out, result.age.years);
      out = Append(out, " Months ");
      out = AppendNumber(out, result.age.months);
      out = Append(out, " Days ");
      out = AppendNumber(out, result.age.days);
      break;
    case UpdateResult::Kind::BirthAfterEvent:
      out = Append(out, kBirthOnOrBeforeEvent);
      break;
    case UpdateResult::Kind::BirthDate:
    case UpdateResult::Kind::EventDate:
      out = AppendAbtDate(out, result.date);
      break;
  }
  return out;
}

std::string AnswerText(const UpdateResult& result) {
  char text[kMaxAnswerText];
  return std::string(text, WriteAnswerText(result, text));
}

}  // namespace orvane
