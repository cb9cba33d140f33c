// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The calendar time of a moment in the local time zone, by the platform's
// thread-safe call (local_time_posix.cpp, local_time_windows.cpp).
#pragma once

#include <ctime>

namespace orvane {

std::tm LocalTime(std::time_t moment);

}  // namespace orvane
