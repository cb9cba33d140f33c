// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/modes.h"

#include "form/form.h"

namespace orvane::batch {
namespace {

// Works on the ASCII range alone, whatever the locale: 'B' becomes 'b', while digits and the bytes
// of UTF-8 letters come back as they are.
constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string EmptyDateText(const TFormatSettings& settings) {
  return form::StartText(form::Field::Birth, settings);
}

std::string ModeChoices() {
  std::string text;
  for (std::size_t i = 0; i < kModes.size(); ++i) {
    // With three names, the second is preceded by ", " and the last by " or ", which gives "age,
    // birth or event".
    if (i > 0)
      text += i + 1 == kModes.size() ? " or " : ", ";
    text += kModes[i].name;
  }
  return text;
}

std::optional<Mode> ModeNamed(std::string_view name) {
  for (const auto& [mode_name, mode] : kModes) {
    if (name == mode_name)
      return mode;
  }
  return std::nullopt;
}

// " Birth " is trimmed to "Birth" and matches; a blank cell is trimmed to nothing and matches no
// name.
std::optional<Mode> RowMode(std::string_view text) {
  text = TrimBlanks(text);
  for (const auto& [mode_name, mode] : kModes) {
    if (SameName(text, mode_name))
      return mode;
  }
  return std::nullopt;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  // For "\tage " the first kept character is at 1 and the last at 3, so 3 characters are kept.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace orvane::batch
