// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The three modes of the Update command by the names orvane-calc knows them,
// one table for every form: the MODE argument, a batch's mode column and the
// page's mode buttons; and the fields a batch reads, by their column names.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

namespace orvane::batch {

enum class Mode { kAge, kBirth, kEvent };

struct ModeName {
  std::string_view name;
  Mode mode;
};

inline constexpr std::array<ModeName, 3> kModes = {
    {{"age", Mode::kAge}, {"birth", Mode::kBirth}, {"event", Mode::kEvent}}};

// The Update command's mode of each.
constexpr UpdateMode UpdateModeOf(Mode mode) {
  switch (mode) {
    case Mode::kAge:
      return UpdateMode::kAge;
    case Mode::kBirth:
      return UpdateMode::kBirth;
    case Mode::kEvent:
      return UpdateMode::kEvent;
  }
  return UpdateMode::kNone;
}

// "age", "birth" or "event".
constexpr std::string_view ModeName(Mode mode) {
  return kModes[static_cast<std::size_t>(mode)].name;
}

// The fields that a batch reads, in the order of `kColumnNames`.
enum Column : std::size_t { kBirth, kEvent, kYears, kMonths, kDays, kMode, kColumnCount };
inline constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "birth", "event", "years", "months", "days", "mode"};

// The start text of a date field, as the window's and the page's date
// fields hold it (form/form.h): blanks, with the separator in force in the
// two separator cells, the year cells first for a year-first order
// ("  /  /    ", "    -  -  ").
std::string EmptyDateText(const TFormatSettings& settings);

// The start text of a number field.
inline constexpr std::string_view kEmptyCountText = "0";

// "age, birth or event", for messages.
std::string ModeChoices();

// The MODE argument: exactly one of the names.
std::optional<Mode> ModeNamed(std::string_view name);

// A row's mode: any case, blanks around it ignored.
std::optional<Mode> RowMode(std::string_view text);

// Whether two names are the same in any case (ASCII letters only).
bool SameName(std::string_view a, std::string_view b);

// `text` without the blanks and tabs around it.
std::string_view TrimBlanks(std::string_view text);

}  // namespace orvane::batch
