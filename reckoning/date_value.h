// The date value: one whole day of the proleptic Gregorian calendar.
//
// The Update command only converts date values and compares two of them, and
// relies on three properties alone: a value made from a year, month and day
// decodes to that same year, month and day; of two values the later day is
// the larger; every value is a whole day. `std::chrono::sys_days` has all
// three and does the calendar work.
#pragma once

#include <chrono>
#include <compare>

namespace orvane {

class TDateTime {
 public:
  constexpr explicit TDateTime(std::chrono::sys_days day) : day_(day) {}

  constexpr std::chrono::sys_days Day() const { return day_; }

  // By the day count: not every standard library in use yet gives
  // `sys_days` a three-way comparison of its own.
  friend constexpr std::strong_ordering operator<=>(const TDateTime& a, const TDateTime& b) {
    return a.day_.time_since_epoch().count() <=> b.day_.time_since_epoch().count();
  }
  friend constexpr bool operator==(const TDateTime& a, const TDateTime& b) {
    return a.day_ == b.day_;
  }

 private:
  std::chrono::sys_days day_;
};

}  // namespace orvane
