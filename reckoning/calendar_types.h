// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The two value types that pass between the reckoning core and its callers:
// the Update command and the family-tree reckoning (gedcom/).
#pragma once

#include <compare>
#include <cstdint>

namespace orvane {

// A calendar date as three signed 16-bit numbers. Made from a decoded date by
// the Update command, or from a tree's written date; a triple returned by the
// reckoning core need not be a real date (see `IsRealDate` in conversions.h,
// which decides that).
struct CalendarDate {
  std::int16_t year = 0;
  std::int16_t month = 0;  // [1, 12] for a real date
  std::int16_t day = 0;

  friend constexpr bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// An age in years, months and days, as the age reckoning returns it.
struct AgeSpan {
  std::int16_t years = 0;
  std::int16_t months = 0;  // [0, 11] for arguments within the core's preconditions
  std::int16_t days = 0;    // [0, 30] likewise

  friend constexpr bool operator==(const AgeSpan&, const AgeSpan&) = default;
};

}  // namespace orvane
