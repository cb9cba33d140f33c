// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The Update command: the one calculation of the tool.
//
// Values in, a result out: the mode, the texts of the five entry fields, the
// format settings and the clock go in; the reckoned result or the error that
// stopped it comes out, with the fields that were read. The window adapts its
// controls to it (and does Auto Copy itself), the single form its arguments
// and the batch each row; all of them reckon through this one function.
//
//   Mode      Fields read, in order        Answer
//   kAge      Event, Birth                 "Years 40 Months 0 Days 0", or
//                                          "Birth On Or Before Event"
//   kBirth    Event, Days, Months, Years   "Abt 26 December 1999"
//   kEvent    Birth, Years, Months, Days   "Abt 03 March 2000"
//
// A conversion that fails stops the command at once: no field after it is
// read, and the error names the text it failed on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "reckoning/calendar_types.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/errors.h"

namespace orvane {

// Which reckoning the checked mode button chooses; kNone when none is checked.
enum class UpdateMode : std::uint8_t { kNone, kAge, kBirth, kEvent };

// The entry fields, as the reads are reported.
enum class UpdateField : std::uint8_t { kBirth, kEvent, kYears, kMonths, kDays };

// The texts of the entry fields as their `Text` gives them: a date field ten
// characters with a space for each unfilled cell, a number field up to three
// digits and spaces. Only the fields the mode needs are looked at.
struct UpdateFields {
  std::string_view birth, event, years, months, days;
};

inline constexpr std::string_view kBirthOnOrBeforeEvent = "Birth On Or Before Event";

// "Years 40 Months 0 Days 0".
std::string AgeText(AgeSpan age);

// Converts the text of a number field and makes sure that it is a count the
// reckoning core accepts. The window's three-digit fields always give 0 to
// 999; other callers (the command line) can hand over more, which fails with
// kCountRange ("'<text>' is not a count from 0 to 999").
Result<std::int32_t> TryStrToCount(std::string_view text);
// The same, throwing EConvertError with the message.
std::int32_t StrToCount(std::string_view text);

// What a run of the command reckoned, before it became answer text: lets a
// caller write the very same result in another form.
struct UpdateResult {
  enum class Kind {
    None,             // no mode button checked, or a conversion failed
    Age,              // `age` holds the age at the event
    BirthAfterEvent,  // the answer "Birth On Or Before Event"
    BirthDate,        // `date` holds the approximate date of birth
    EventDate,        // `date` holds the approximate date of the event
  };
  Kind kind = Kind::None;
  AgeSpan age;
  CalendarDate date;  // a real date: it passed the encode step

  friend constexpr bool operator==(const UpdateResult&, const UpdateResult&) = default;
};

// A date field read with a year of 0 to 99, which was taken as 1900 to 1999.
struct TwoDigitYear {
  UpdateField field;
  std::string_view text;  // the field's text
  std::int16_t year;      // the year it was read as
};

// What one run of the command gives.
struct UpdateOutcome {
  UpdateResult result;                   // Kind::None when `error` is set
  std::optional<ConversionError> error;  // the conversion that stopped the run
  // The fields read, in order; the last one read holds the error's text when
  // a conversion of a field failed.
  // (Left uninitialised past the counts: a run costs no more than it reads.)
  std::array<UpdateField, 4> read;
  std::uint8_t read_count = 0;
  // The date fields read whose year was written with up to two digits.
  std::array<TwoDigitYear, 2> two_digit_years;
  std::uint8_t two_digit_count = 0;

  bool ok() const { return !error.has_value(); }
  std::span<const UpdateField> FieldsRead() const { return {read.data(), read_count}; }
  std::span<const TwoDigitYear> TwoDigitYears() const {
    return {two_digit_years.data(), two_digit_count};
  }
};

// Runs the command once. Allocates nothing; the views in the outcome view
// the texts of `fields`.
UpdateOutcome RunUpdateCommand(UpdateMode mode, const UpdateFields& fields,
                               const TFormatSettings& settings, const Clock& clock);

// The longest answer text: "Years 9998 Months 11 Days 30" and the dates are
// shorter.
inline constexpr std::size_t kMaxAnswerText = 32;

// Writes the answer text of `result` at `out`, which has room for
// kMaxAnswerText characters, and returns the end of what it wrote: nothing
// for Kind::None. A date is written "Abt 05 March 1890": "Abt", the day in
// two digits, the month's full name from `LongMonthNames` and the year in
// four digits.
char* WriteAnswerText(const UpdateResult& result, char* out);

// The same as a string.
std::string AnswerText(const UpdateResult& result);

}  // namespace orvane
