// StrToDate under arbitrary settings.
//
// Input: the first byte is the date separator; up to the first newline
// follows the short date format; everything after that newline is the text.
// Without a newline the format is empty and the rest is the text.
//
// Checked: a text is either read as a real date of the years 1 to 9999 or
// rejected with EConvertError "'<text>' is not a valid date" (anything else
// escaping is a crash); only the first of d, m and y in the format matters;
// and a date that was read, typed again in the order the format chooses,
// reads back to the same day.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "reckoning/conversions.h"
#include "reckoning/exceptions.h"

namespace {

namespace chr = std::chrono;
using orvane::DateOrder;
using orvane::TFormatSettings;

const orvane::FixedClock kToday{chr::year{2026} / 12 / 22};

// Reads `text`; an EConvertError gives nullopt after its message is checked.
std::optional<orvane::TDateTime> Read(const std::string& text, const TFormatSettings& settings) {
  try {
    return orvane::StrToDate(text, settings, kToday);
  } catch (const orvane::EConvertError& e) {
    // what() ends at a NUL of the text, as any C string would.
    const std::string message = "'" + text + "' is not a valid date";
    FUZZ_CHECK(std::string_view(e.what()) == message.c_str(), orvane::fuzz::Escaped(e.what()));
    return std::nullopt;
  }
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

  const orvane::DecodedDate d = orvane::DecodeDate(*value);
  FUZZ_CHECK(d.year >= 1 && d.year <= 9999, orvane::fuzz::Escaped(text));
  FUZZ_CHECK(orvane::EncodeDate(d.year, d.month, d.day) == *value, orvane::fuzz::Escaped(text));

  // Typed again as a date field would hold it. A separator that is a digit or
  // a blank cannot be told from the numbers, and a year below 100 typed in
  // four digits means 19xx, so those are left out.
  const char sep = settings.DateSeparator;
  if (sep == ' ' || (sep >= '0' && sep <= '9') || d.year < 100)
    return 0;
  const std::string year = TwoDigits(d.year / 100) + TwoDigits(d.year % 100);
  const std::string month = TwoDigits(d.month), day = TwoDigits(d.day);
  const std::string typed = order == DateOrder::DayMonthYear   ? day + sep + month + sep + year
                            : order == DateOrder::YearMonthDay ? year + sep + month + sep + day
                                                               : month + sep + day + sep + year;
  FUZZ_CHECK(Read(typed, settings) == value,
             orvane::fuzz::Escaped(text) + " typed again as " + orvane::fuzz::Escaped(typed));
  return 0;
}
