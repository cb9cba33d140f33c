#include "reckoning/regional_settings.h"

#include <cstddef>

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
  std::string separator;
  std::string fields[8];
  std::size_t field_count = 0;
  std::string literal_seen;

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
      if (separator.empty())
        separator = expanded.substr(i, n);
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
    const char c = expanded[i++];
    const char* field = nullptr;
    switch (c) {
      case 'd':
      case 'e':
        field = "d";
        break;
      case 'm':
      case 'b':
      case 'B':
      case 'h':
        field = "m";
        break;
      case 'y':
        field = "yy";
        break;
      case 'Y':
      case 'G':
        field = "yyyy";
        break;
      case '%':
        if (separator.empty())
          separator = "%";
        break;
      default:
        break;
    }
    if (field && field_count < std::size(fields))
      fields[field_count++] = field;
  }

  RegionalKeys keys;
  if (!separator.empty())
    keys.sDate = separator;
  if (field_count > 0) {
    std::string format;
    for (std::size_t k = 0; k < field_count; ++k) {
      if (k > 0)
        format += separator;
      format += fields[k];
    }
    keys.sShortDate = format;
  }
  return keys;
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
