// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The Age at Event mode over two date fields, and the texts of those fields,
// for the tests of regional settings.
#pragma once

#include <chrono>
#include <string>

#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

namespace orvane {

inline const FixedClock kToday{std::chrono::year{2026} / 12 / 22};

// The Age at Event mode over two date fields as the window holds them: the
// answer text, or the shown message of the error.
inline std::string AgeAnswer(const std::string& birth, const std::string& event,
                             const TFormatSettings& s) {
  const UpdateOutcome outcome =
      RunUpdateCommand(UpdateMode::kAge, {birth, event, "0", "0", "0"}, s, kToday);
  return outcome.ok() ? AnswerText(outcome.result) : MessageOf(*outcome.error) + ".";
}

// A date field's text for day, month and year in the order the settings
// choose, with their separator in the two separator cells.
inline std::string FieldText(const TFormatSettings& s, const char* day, const char* month,
                             const char* year) {
  const std::string sep(1, s.DateSeparator);
  switch (DateOrderOf(s.ShortDateFormat)) {
    case DateOrder::DayMonthYear:
      return day + sep + month + sep + year;
    case DateOrder::YearMonthDay:
      // The field's four year cells come first (0000/99/99).
      return year + sep + month + sep + day;
    case DateOrder::MonthDayYear:
      break;
  }
  return month + sep + day + sep + year;
}

}  // namespace orvane
