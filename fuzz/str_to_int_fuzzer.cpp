// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// StrToInt on arbitrary text, against a second reading written another way.
//
// Input: the whole input is the text.
//
// Checked: StrToInt either gives the value that the reference reading gives
// or, exactly when the reference finds no signed 32-bit integer, throws
// EConvertError "'<text>' is not a valid integer value"; a value read is
// written back by IntToStr to a text that reads to the same value.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz/fuzz_check.h"
#include "reckoning/conversions.h"
#include "reckoning/exceptions.h"

namespace {

bool IsDigitOf(char c, int base) {
  if (c >= '0' && c <= '9')
    return true;
  return base == 16 && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
}

// Leading spaces, an optional sign, then decimal digits or "$" and hex digits
// to the end, in the signed 32-bit range; by std::from_chars.
std::optional<std::int32_t> Reference(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos)
    return std::nullopt;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-')
    negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  const std::string_view digits = text.substr(i);
  if (digits.empty())
    return std::nullopt;
  for (const char c : digits) {
    if (!IsDigitOf(c, base))
      return std::nullopt;
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error != std::errc() || end != digits.data() + digits.size())
    return std::nullopt;
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit)
    return std::nullopt;
  return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                            : static_cast<std::int64_t>(magnitude));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::int32_t> expected = Reference(text);
  std::optional<std::int32_t> got;
  try {
    got = orvane::StrToInt(text);
  } catch (const orvane::EConvertError& e) {
    // what() ends at a NUL of the text, as any C string would.
    const std::string message = "'" + text + "' is not a valid integer value";
    FUZZ_CHECK(std::string_view(e.what()) == message.c_str(), orvane::fuzz::Escaped(e.what()));
  }
  FUZZ_CHECK(got == expected, orvane::fuzz::Escaped(text) + " read as " +
                                  (got ? std::to_string(*got) : "an error") + ", expected " +
                                  (expected ? std::to_string(*expected) : "an error"));
  if (got)
    FUZZ_CHECK(orvane::StrToInt(orvane::IntToStr(*got)) == *got, std::to_string(*got));
  return 0;
}
