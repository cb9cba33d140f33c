// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/clock.h"

#include <ctime>

#include "reckoning/local_time.h"

namespace orvane {

// Breaks the current moment into local calendar fields and shifts them to chrono's numbering:
// tm_year counts from 1900 and tm_mon from 0, so 100 and 0 give January 2000.
std::chrono::year_month_day SystemClock::Today() const {
  const std::tm local = LocalTime(std::time(nullptr));
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

}  // namespace orvane
