// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Reading a date under arbitrary settings, on the product's path: ReadDate,
// the Update command, the answer writer.
//
// Input: the first byte is the date separator; up to the first newline
// follows the short date format; everything after that newline is the text.
// Without a newline the format is empty and the rest is the text.
//
// Checked: a text is either read as a real date of the years 1 to 9999 or
// rejected with "'<text>' is not a valid date"; the event date at an age of
// 0 is that date, as the answer writer writes it; only the first of d, m and
// y in the format matters; and a date that was read, typed again in the
// order the format chooses, reads back to the same day.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

namespace {

namespace chr = std::chrono;
using orvane::DateOrder;
using orvane::TFormatSettings;

const orvane::FixedClock kToday{chr::year{2026} / 12 / 22};

// Reads `text`; a failure gives nullopt after its message is checked.
std::optional<orvane::CalendarDate> Read(const std::string& text, const TFormatSettings& settings) {
  const orvane::Result<orvane::DateRead> read = orvane::ReadDate(text, settings, kToday);
  if (!read.ok()) {
    const std::string message = "'" + text + "' is not a valid date";
    FUZZ_CHECK(orvane::MessageOf(read.error()) == message, orvane::fuzz::Escaped(text));
    return std::nullopt;
  }
  return read.value().date;
}

std::string TwoDigits(unsigned n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TFormatSettings settings;
  settings.DateSeparator = input[0];
  const std::string_view rest = input.substr(1);
  const std::size_t newline = rest.find('\n');
  settings.ShortDateFormat =
      newline == std::string_view::npos ? std::string() : std::string(rest.substr(0, newline));
  const std::string text(newline == std::string_view::npos ? rest : rest.substr(newline + 1));

  const auto value = Read(text, settings);

  // Only the first of d, m and y counts: the one letter alone reads alike.
  const DateOrder order = orvane::DateOrderOf(settings.ShortDateFormat);
  TFormatSettings canonical = settings;
  canonical.ShortDateFormat = order == DateOrder::DayMonthYear   ? "d"
                              : order == DateOrder::YearMonthDay ? "y"
                                                                 : "m";
  FUZZ_CHECK(Read(text, canonical) == value, orvane::fuzz::Escaped(text));
  if (!value)
    return 0;

  const orvane::CalendarDate d = *value;
  FUZZ_CHECK(orvane::IsRealDate(d.year, d.month, d.day), orvane::fuzz::Escaped(text));
  // The Update command answers it as the event at an age of 0.
  const orvane::UpdateOutcome outcome = orvane::RunUpdateCommand(
      orvane::UpdateMode::kEvent, {text, "", "0", "0", "0"}, settings, kToday);
  FUZZ_CHECK(outcome.ok(), orvane::fuzz::Escaped(text));
  // (The reckoning's February has 28 days: from a 29 February an age of 0
  // reaches 1 March.)
  const bool leap_day = d.month == 2 && d.day == 29;
  const std::string answer =
      "Abt " + (leap_day ? std::string("01") : TwoDigits(static_cast<unsigned>(d.day))) + " " +
      std::string(orvane::LongMonthNames[static_cast<std::size_t>(leap_day ? 2 : d.month - 1)]) +
      " " + TwoDigits(static_cast<unsigned>(d.year / 100)) +
      TwoDigits(static_cast<unsigned>(d.year % 100));
  FUZZ_CHECK(orvane::AnswerText(outcome.result) == answer,
             orvane::fuzz::Escaped(text) + " answered " + orvane::AnswerText(outcome.result));

  // Typed again as a date field would hold it. A separator that is a digit or
  // a blank cannot be told from the numbers, and a year below 100 typed in
  // four digits means 19xx, so those are left out.
  const char sep = settings.DateSeparator;
  if (sep == ' ' || (sep >= '0' && sep <= '9') || d.year < 100)
    return 0;
  const std::string year = TwoDigits(static_cast<unsigned>(d.year / 100)) +
                           TwoDigits(static_cast<unsigned>(d.year % 100));
  const std::string month = TwoDigits(static_cast<unsigned>(d.month)),
                    day = TwoDigits(static_cast<unsigned>(d.day));
  const std::string typed = order == DateOrder::DayMonthYear   ? day + sep + month + sep + year
                            : order == DateOrder::YearMonthDay ? year + sep + month + sep + day
                                                               : month + sep + day + sep + year;
  FUZZ_CHECK(Read(typed, settings) == value,
             orvane::fuzz::Escaped(text) + " typed again as " + orvane::fuzz::Escaped(typed));
  return 0;
}
