// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/regional_settings.h"

#include <cstddef>
#include <iterator>

namespace orvane {
namespace {

constexpr bool IsUtf8Continuation(unsigned char c) {
  return (c & 0xC0u) == 0x80u;
}

// The length in bytes of the UTF-8 character that starts at text[i].
std::size_t CharLength(std::string_view text, std::size_t i) {
  std::size_t n = 1;
  while (i + n < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[i + n])))
    ++n;
  return n;
}

// The first `count` characters of a UTF-8 text.
std::string_view FirstChars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < count && i < text.size(); ++n)
    i += CharLength(text, i);
  return text.substr(0, i);
}

constexpr bool CanSeparate(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u <= 0x20 || u >= 0x7F)
    return false;  // controls, blank, DEL, non-ASCII
  return !(c >= '0' && c <= '9') && c != '_';
}

// What a short date format says, read from left to right: the day, month and
// year fields in order, and the first literal character, which separates
// them. The same for every platform's kind of format.
class DateFormatReading {
 public:
  void Literal(std::string_view character) {
    if (separator_.empty())
      separator_ = character;
  }
  void Field(const char* field) {
    if (field_count_ < std::size(fields_))
      fields_[field_count_++] = field;
  }

  // "sDate" is the first literal character, or `fallback_separator` where
  // the format has none; "sShortDate" the fields joined by that separator.
  RegionalKeys Keys(const std::optional<std::string>& fallback_separator) const {
    RegionalKeys keys;
    if (!separator_.empty())
      keys.sDate = separator_;
    else if (fallback_separator && !fallback_separator->empty())
      keys.sDate = fallback_separator;
    if (field_count_ > 0) {
      std::string format;
      for (std::size_t k = 0; k < field_count_; ++k) {
        if (k > 0)
          format += keys.sDate.value_or("");
        format += fields_[k];
      }
      keys.sShortDate = format;
    }
    return keys;
  }

 private:
  std::string separator_;
  const char* fields_[8] = {};
  std::size_t field_count_ = 0;
};

}  // namespace

TFormatSettings SettingsFromKeys(const RegionalKeys& keys) {
  TFormatSettings settings;
  if (keys.sDate && !keys.sDate->empty()) {
    const std::string_view first = FirstChars(*keys.sDate, 1);
    if (first.size() == 1 && CanSeparate(first[0]))
      settings.DateSeparator = first[0];
  }
  if (keys.sShortDate)
    settings.ShortDateFormat = std::string(FirstChars(*keys.sShortDate, 15));
  return settings;
}

RegionalKeys KeysFromCDateFormat(std::string_view d_fmt) {
  DateFormatReading reading;

  // Expands the composite conversions into their parts, then reads fields.
  std::string expanded;
  for (std::size_t i = 0; i < d_fmt.size(); ++i) {
    if (d_fmt[i] == '%' && i + 1 < d_fmt.size()) {
      const char c = d_fmt[i + 1];
      if (c == 'D') {
        expanded += "%m/%d/%y";
        ++i;
        continue;
      }
      if (c == 'F') {
        expanded += "%Y-%m-%d";
        ++i;
        continue;
      }
    }
    expanded += d_fmt[i];
  }

  for (std::size_t i = 0; i < expanded.size();) {
    if (expanded[i] != '%') {
      const std::size_t n = CharLength(expanded, i);
      reading.Literal(std::string_view(expanded).substr(i, n));
      i += n;
      continue;
    }
    ++i;
    // Flags and the E and O modifiers of glibc's conversions.
    while (i < expanded.size() &&
           (expanded[i] == '-' || expanded[i] == '_' || expanded[i] == '0' || expanded[i] == '^' ||
            expanded[i] == '#' || expanded[i] == 'E' || expanded[i] == 'O')) {
      ++i;
    }
    if (i >= expanded.size())
      break;
    switch (expanded[i++]) {
      case 'd':
      case 'e':
        reading.Field("d");
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        reading.Field("m");
        break;
      case 'y':
        reading.Field("yy");
        break;
      case 'Y':
      case 'G':
        reading.Field("yyyy");
        break;
      case '%':
        reading.Literal("%");
        break;
      default:
        break;  // weekday names and the like: no number of a date
    }
  }
  return reading.Keys(std::nullopt);
}

RegionalKeys KeysFromWindowsLocale(const std::optional<std::string>& short_date,
                                   const std::optional<std::string>& date_separator) {
  DateFormatReading reading;
  const std::string_view picture = short_date ? std::string_view(*short_date) : "";
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' && i + 1 < picture.size() && picture[i + 1] == '\'') {
      reading.Literal("'");  // two quotes are one quote, inside quoted text or not
      i += 2;
      continue;
    }
    if (c == '\'') {
      // Quoted text stands as it is, up to the closing quote.
      ++i;
      while (i < picture.size()) {
        if (picture[i] == '\'') {
          if (i + 1 < picture.size() && picture[i + 1] == '\'') {
            reading.Literal("'");
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        const std::size_t n = CharLength(picture, i);
        reading.Literal(picture.substr(i, n));
        i += n;
      }
      continue;
    }
    if (c == 'd' || c == 'M' || c == 'y' || c == 'g') {
      std::size_t run = 1;
      while (i + run < picture.size() && picture[i + run] == c)
        ++run;
      i += run;
      if (c == 'd' && run <= 2)
        reading.Field("d");  // ddd and dddd are weekday names
      else if (c == 'M')
        reading.Field("m");  // MMM and MMMM are month names
      else if (c == 'y')
        reading.Field(run <= 2 ? "yy" : "yyyy");
      continue;  // g and gg: the era
    }
    const std::size_t n = CharLength(picture, i);
    reading.Literal(picture.substr(i, n));
    i += n;
  }
  return reading.Keys(date_separator);
}

RegionalKeys KeysFromDateParts(std::span<const DatePart> parts) {
  std::string d_fmt;
  for (const DatePart& part : parts) {
    if (part.type == "day") {
      d_fmt += "%d";
    } else if (part.type == "month") {
      d_fmt += "%m";
    } else if (part.type == "year") {
      std::size_t digits = 0;  // characters, not bytes: the digits may be any script's
      for (const char c : part.value)
        digits += IsUtf8Continuation(static_cast<unsigned char>(c)) ? 0 : 1;
      d_fmt += digits <= 2 ? "%y" : "%Y";
    } else if (part.type == "literal") {
      for (const char c : part.value) {
        if (c == '%')
          d_fmt += '%';
        d_fmt += c;
      }
    }
  }
  return KeysFromCDateFormat(d_fmt);
}

std::vector<DatePart> DatePartsFromRecords(std::string_view records) {
  std::vector<DatePart> parts;
  while (!records.empty()) {
    const std::size_t end = records.find('\x1e');
    const std::string_view record = records.substr(0, end);
    const std::size_t unit = record.find('\x1f');
    if (unit != std::string_view::npos)
      parts.push_back({std::string(record.substr(0, unit)), std::string(record.substr(unit + 1))});
    if (end == std::string_view::npos)
      break;
    records.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace orvane
