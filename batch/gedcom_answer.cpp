// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/gedcom_answer.h"

#include <array>
#include <cstddef>

#include "reckoning/conversions.h"

namespace orvane::batch {
namespace {

// Words a reckoned result as a GEDCOM value: an age gives its three parts with their unit letters,
// a birth or event date gives CAL and the date, and the other kinds give nullopt. The table stays
// in calendar order because the month number picks the entry.
constexpr std::array<std::string_view, 12> kGedcomMonths = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

std::optional<std::string> GedcomAnswer(const UpdateResult& result) {
  switch (result.kind) {
    case UpdateResult::Kind::Age:
      return IntToStr(result.age.years) + "y " + IntToStr(result.age.months) + "m " +
             IntToStr(result.age.days) + "d";
    case UpdateResult::Kind::BirthDate:
    case UpdateResult::Kind::EventDate: {
      const CalendarDate& d = result.date;
      std::string text = "CAL ";
      text += IntToStr(d.day);
      text += ' ';
      // Months count from 1 and the table from 0, so 12 takes entry 11, "DEC". The month must be 1
      // to 12, as the index is not checked.
      text += kGedcomMonths[static_cast<std::size_t>(d.month - 1)];
      text += ' ';
      text += IntToStr(d.year);
      return text;
    }
    case UpdateResult::Kind::BirthAfterEvent:
    case UpdateResult::Kind::None:
      break;
  }
  return std::nullopt;
}

}  // namespace orvane::batch
