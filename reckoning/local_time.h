// The calendar time of a moment in the local time zone, by the platform's
// thread-safe call (local_time_posix.cpp, local_time_windows.cpp).
#pragma once

#include <ctime>

namespace orvane {

std::tm LocalTime(std::time_t moment);

}  // namespace orvane
