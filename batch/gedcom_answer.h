// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A reckoned result written as a GEDCOM 5.5.1 value, for genealogy software.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reckoning/errors.h"
#include "reckoning/update_command.h"

namespace orvane::batch {

// A date as a date calculated from an event date and an age,
// "CAL 26 DEC 1999" (the day without a leading zero, the month by its GEDCOM
// abbreviation, the year as a number), and an age in the AGE form,
// "40y 0m 0d". "Birth On Or Before Event" has no GEDCOM form: nullopt, as
// when nothing was reckoned.
std::optional<std::string> GedcomAnswer(const UpdateResult& result);

// What stands in place of a GEDCOM answer for a birth after the event: the
// answer text as a message, with its full stop like every other.
inline const std::string kNoGedcomForBirthAfterEvent = [] {
  std::string text(kBirthOnOrBeforeEvent);
  EndShownMessage(text);
  return text;
}();

}  // namespace orvane::batch
