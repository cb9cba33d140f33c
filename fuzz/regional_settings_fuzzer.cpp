// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The turning of regional key values into format settings: SettingsFromKeys
// on arbitrary "sDate" and "sShortDate" values, and KeysFromCDateFormat,
// KeysFromWindowsLocale and KeysFromDateParts on an arbitrary C library short
// date format, the same bytes as a Windows short date picture and as a
// browser's parts of a short date, followed through to settings.
//
// Input: the first byte's bit 0 says whether "sDate" is there and bit 1
// whether "sShortDate" is; then come, separated by newlines, the value of
// "sDate", the value of "sShortDate" and the C library format, which is also
// read as a Windows picture with "sDate" as the locale's separator (the last
// takes the rest of the input, newlines included).
//
// Checked, for both ways in: the settings always keep the date fields
// usable (a separator that is printable ASCII and no digit, blank or "_");
// a missing key gives its default; the format is the key's first 15
// characters; and a date typed in the order that the settings choose, with
// their separator, reads back to the same day.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "reckoning/conversions.h"
#include "reckoning/regional_settings.h"

namespace {

namespace chr = std::chrono;
using orvane::DateOrder;
using orvane::RegionalKeys;
using orvane::TFormatSettings;

const orvane::FixedClock kToday{chr::year{2026} / 12 / 22};

// The next newline-separated part of `rest`, taken off it.
std::string TakeLine(std::string_view& rest) {
  const std::size_t newline = rest.find('\n');
  const std::string line(rest.substr(0, newline));
  rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
  return line;
}

constexpr bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

// The number of characters of a well-formed UTF-8 text; nullopt for a text
// that is not well formed.
std::optional<std::size_t> Utf8Chars(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); ++n) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80         ? 1
                               : (b >> 5) == 6  ? 2
                               : (b >> 4) == 14 ? 3
                               : (b >> 3) == 30 ? 4
                                                : 0;
    if (length == 0 || i + length > text.size())
      return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
      if (!IsContinuation(text[i + k]))
        return std::nullopt;
    }
    i += length;
  }
  return n;
}

std::string Describe(const RegionalKeys& keys) {
  const auto value = [](const std::optional<std::string>& v) {
    return v ? "\"" + orvane::fuzz::Escaped(*v) + "\"" : std::string("missing");
  };
  return "sDate " + value(keys.sDate) + ", sShortDate " + value(keys.sShortDate);
}

void CheckSettings(const RegionalKeys& keys) {
  const TFormatSettings settings = orvane::SettingsFromKeys(keys);
  const std::string what = Describe(keys);
  const char sep = settings.DateSeparator;
  FUZZ_CHECK(sep > ' ' && sep < 0x7F && !(sep >= '0' && sep <= '9') && sep != '_', what);
  if (!keys.sDate || keys.sDate->empty())
    FUZZ_CHECK(sep == '/', what);
  else if (sep != '/')
    FUZZ_CHECK(sep == keys.sDate->front(), what);

  if (!keys.sShortDate) {
    FUZZ_CHECK(settings.ShortDateFormat == "m/d/yy", what);
  } else {
    // The first 15 characters: never part of one.
    const std::string& key = *keys.sShortDate;
    const std::string& format = settings.ShortDateFormat;
    FUZZ_CHECK(key.starts_with(format), what);
    FUZZ_CHECK(format.size() == key.size() || !IsContinuation(key[format.size()]), what);
    if (const auto chars = Utf8Chars(key))
      FUZZ_CHECK(Utf8Chars(format) == std::min<std::size_t>(15, *chars), what);
  }

  // The fields stay usable: a date typed the way these settings ask reads.
  const DateOrder order = orvane::DateOrderOf(settings.ShortDateFormat);
  const std::array<std::array<const char*, 3>, 2> kDates = {{
      {"05", "03", "1890"},  // day, month, year
      {"31", "12", "9999"},
  }};
  for (const auto& [day, month, year] : kDates) {
    const std::string typed =
        order == DateOrder::DayMonthYear   ? std::string(day) + sep + month + sep + year
        : order == DateOrder::YearMonthDay ? std::string(year) + sep + month + sep + day
                                           : std::string(month) + sep + day + sep + year;
    const orvane::Result<orvane::DateRead> read = orvane::ReadDate(typed, settings, kToday);
    FUZZ_CHECK(read.ok(), what + ": typed " + orvane::fuzz::Escaped(typed));
    const orvane::CalendarDate d = read.value().date;
    FUZZ_CHECK(d.day == std::stoi(day) && d.month == std::stoi(month) && d.year == std::stoi(year),
               what + ": typed " + orvane::fuzz::Escaped(typed));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const auto flags = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  RegionalKeys keys;
  const std::string s_date = TakeLine(rest);
  const std::string s_short_date = TakeLine(rest);
  if (flags & 1u)
    keys.sDate = s_date;
  if (flags & 2u)
    keys.sShortDate = s_short_date;
  CheckSettings(keys);

  // A C library format or a Windows picture: what the locale's keys become,
  // and their settings.
  const auto check_keys = [rest](const RegionalKeys& from_locale) {
    if (from_locale.sShortDate) {
      const std::string& format = *from_locale.sShortDate;
      const std::string what = orvane::fuzz::Escaped(rest) + " gave " + Describe(from_locale);
      FUZZ_CHECK(!format.empty(), what);
      const char first = format.front();
      FUZZ_CHECK(first == 'd' || first == 'm' || first == 'y', what);
    }
    CheckSettings(from_locale);
  };
  check_keys(orvane::KeysFromCDateFormat(rest));
  check_keys(orvane::KeysFromWindowsLocale(std::string(rest), keys.sDate));
  // The same bytes as a browser's parts of a short date (type U+001F value
  // U+001E ...): what they become, and their settings.
  check_keys(orvane::KeysFromDateParts(orvane::DatePartsFromRecords(rest)));
  return 0;
}
