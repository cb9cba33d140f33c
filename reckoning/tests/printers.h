// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Printers for the core's value types, so that a failing case names its
// values (GoogleTest finds them by argument-dependent lookup).
#pragma once

#include <ostream>

#include "reckoning/calendar_types.h"

namespace orvane {

inline std::ostream& operator<<(std::ostream& os, const CalendarDate& d) {
  return os << d.year << "-" << d.month << "-" << d.day;
}

inline std::ostream& operator<<(std::ostream& os, const AgeSpan& a) {
  return os << a.years << "y " << a.months << "m " << a.days << "d";
}

}  // namespace orvane
