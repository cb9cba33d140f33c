// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Where the date conversions learn the current year: a typed date of two
// numbers takes the year of the system date.
#pragma once

#include <chrono>

namespace orvane {

class Clock {
 public:
  virtual ~Clock() = default;
  // Today's date as the system sees it.
  virtual std::chrono::year_month_day Today() const = 0;
};

// The system clock, in the local time zone where the platform tells it.
class SystemClock final : public Clock {
 public:
  std::chrono::year_month_day Today() const override;
};

// A clock that always tells the same day; for tests and for reproducible runs.
class FixedClock final : public Clock {
 public:
  constexpr explicit FixedClock(std::chrono::year_month_day today) : today_(today) {}
  std::chrono::year_month_day Today() const override { return today_; }

 private:
  std::chrono::year_month_day today_;
};

}  // namespace orvane
