// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "reckoning/update_command.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <vector>

#include "reckoning/exceptions.h"
#include "reckoning/reckoning.h"

namespace orvane {
namespace {

namespace chr = std::chrono;

using Mode = UpdateMode;
using enum UpdateField;

// The fields of the main window as the tests fill them: empty dates, counts 0.
struct Form {
  // The blank pattern is not a valid date, so a mode that reads a date left at this default stops
  // with an error that quotes it. A mode that does not read the field ignores it.
  std::string birth = "  /  /    ", event = "  /  /    ";
  std::string years = "0", months = "0", days = "0";
  // Stands last, so a brace list of a Form gives the five texts first and the mode at the end.
  // Left unset, nothing is read.
  Mode mode = Mode::kNone;
};

// Today is pinned because some dates depend on it: "06/06" has no year of its own and takes this
// one, 2026.
const FixedClock kToday{chr::year{2026} / 12 / 22};
const TFormatSettings kDefaults{};

// Owned copies of what the tests compare, so that a run outlives both its form and its outcome.
struct CommandRun {
  std::string answer;   // "" when nothing was reckoned
  std::string message;  // the shown message of the error, or ""
  // In the order of reading, with a field that failed included as the last one.
  std::vector<UpdateField> reads;
};

// Every run through here also checks that a failed command carries no result. The error's text is
// a view of the form's strings, so the message is built while the form still exists; callers often
// pass a temporary.
CommandRun RunCommand(const Form& form, const TFormatSettings& settings = kDefaults) {
  const UpdateOutcome outcome = RunUpdateCommand(
      form.mode, {form.birth, form.event, form.years, form.months, form.days}, settings, kToday);
  CommandRun run;
  run.answer = AnswerText(outcome.result);
  if (!outcome.ok()) {
    EXPECT_EQ(outcome.result.kind, UpdateResult::Kind::None);
    // MessageOf leaves off the closing full stop, which the shown message has.
    run.message = MessageOf(*outcome.error) + ".";
  }
  // The two ends come from separate calls, so FieldsRead must refer to storage inside the outcome.
  // The copy is needed because that outcome ends with this function.
  run.reads.assign(outcome.FieldsRead().begin(), outcome.FieldsRead().end());
  return run;
}

// Dates are typed month first under the default settings.
TEST(UpdateCommand, AnswersOfEachMode) {
  // The day steps use a February of 28 days in leap years too. 29 February with no counts
  // therefore gives 29 - 28 = 1 March, and 31 January plus a month is 31 February, 31 - 28 = 3
  // March. Going back, 5 January less 10 days is -5, and December's 31 days bring it to 26
  // December of the year before.
  const struct {
    const char* name;
    Mode mode;
    const char *birth, *event, *years, *months, *days;
    const char* answer;
  } kCases[] = {
      {"age 40", Mode::kAge, "03/15/1950", "03/15/1990", "0", "0", "0", "Years 40 Months 0 Days 0"},
      {"age borrow", Mode::kAge, "01/20/2000", "03/10/2000", "0", "0", "0",
       "Years 0 Months 1 Days 21"},
      {"age equal", Mode::kAge, "01/01/1999", "01/01/1999", "0", "0", "0",
       "Years 0 Months 0 Days 0"},
      {"age birth after event", Mode::kAge, "01/02/1999", "01/01/1999", "0", "0", "0",
       "Birth On Or Before Event"},
      {"birth days", Mode::kBirth, "  /  /    ", "01/05/2000", "0", "0", "10",
       "Abt 26 December 1999"},
      {"birth years", Mode::kBirth, "  /  /    ", "03/10/1990", "40", "0", "0",
       "Abt 10 March 1950"},
      {"birth years with blanks", Mode::kBirth, "  /  /    ", "12/25/1999", "  1", "0", "0",
       "Abt 25 December 1998"},
      {"event leap day", Mode::kEvent, "02/29/2000", "  /  /    ", "0", "0", "0",
       "Abt 01 March 2000"},
      {"event month carry", Mode::kEvent, "01/31/2000", "  /  /    ", "0", "1", "0",
       "Abt 03 March 2000"},
      {"event leading blank", Mode::kEvent, "03/10/1950", "  /  /    ", " 40", "0", "0",
       "Abt 10 March 1990"},
      {"event early year", Mode::kEvent, "12/25/0999", "  /  /    ", "0", "0", "0",
       "Abt 25 December 0999"},
  };
  for (const auto& c : kCases) {
    const CommandRun run = RunCommand({c.birth, c.event, c.years, c.months, c.days, c.mode});
    EXPECT_EQ(run.message, "") << c.name;
    EXPECT_EQ(run.answer, c.answer) << c.name;
  }
}

TEST(UpdateCommand, ReadsOnlyTheFieldsOfTheModeInOrder) {
  // The order is part of the contract, since the first bad field decides the message. The birth
  // mode takes its counts from days up to years, the event mode from years down to days.
  const struct {
    Mode mode;
    std::vector<UpdateField> reads;
  } kCases[] = {
      {Mode::kNone, {}},
      {Mode::kAge, {kEvent, kBirth}},
      {Mode::kBirth, {kEvent, kDays, kMonths, kYears}},
      {Mode::kEvent, {kBirth, kYears, kMonths, kDays}},
  };
  for (const auto& c : kCases) {
    Form form;
    // Both dates are valid and the counts stay 0, so no error cuts the list of reads short.
    form.mode = c.mode;
    form.birth = "01/01/1950";
    form.event = "01/01/2000";
    const CommandRun run = RunCommand(form);
    EXPECT_EQ(run.message, "");
    EXPECT_EQ(run.reads, c.reads);
  }
}

TEST(UpdateCommand, FirstBadFieldDecidesAndStopsReading) {
  // Several rows hold two bad fields, to show which is met first: the blank event hides the birth
  // of 30 February, and the days "1 2" hide the empty years. In the encode rows each field is good
  // by itself, so all four are read and only the reckoned date fails: 31 February, year 500 - 999
  // = -499, and 1 January 10000.
  const struct {
    const char* name;
    Mode mode;
    const char *birth, *event, *years, *months, *days;
    const char* message;
    std::vector<UpdateField> reads;
  } kCases[] = {
      {"event before birth",
       Mode::kAge,
       "02/30/1990",
       "  /  /    ",
       "0",
       "0",
       "0",
       "'  /  /    ' is not a valid date.",
       {kEvent}},
      {"bad birth",
       Mode::kAge,
       "02/30/1990",
       "01/01/2000",
       "0",
       "0",
       "0",
       "'02/30/1990' is not a valid date.",
       {kEvent, kBirth}},
      {"days before years",
       Mode::kBirth,
       "",
       "01/01/2000",
       "",
       "0",
       "1 2",
       "'1 2' is not a valid integer value.",
       {kEvent, kDays}},
      {"encode month back",
       Mode::kBirth,
       "",
       "03/31/2000",
       "0",
       "1",
       "0",
       "Invalid argument to date encode.",
       {kEvent, kDays, kMonths, kYears}},
      {"encode year 999 back",
       Mode::kBirth,
       "",
       "06/01/0500",
       "999",
       "0",
       "0",
       "Invalid argument to date encode.",
       {kEvent, kDays, kMonths, kYears}},
      {"encode past 9999",
       Mode::kEvent,
       "12/31/9999",
       "",
       "0",
       "0",
       "1",
       "Invalid argument to date encode.",
       {kBirth, kYears, kMonths, kDays}},
      {"empty days last",
       Mode::kEvent,
       "01/01/2000",
       "",
       "0",
       "0",
       "",
       "'' is not a valid integer value.",
       {kBirth, kYears, kMonths, kDays}},
  };
  for (const auto& c : kCases) {
    const CommandRun run = RunCommand({c.birth, c.event, c.years, c.months, c.days, c.mode});
    EXPECT_EQ(run.message, c.message) << c.name;
    EXPECT_EQ(run.reads, c.reads) << c.name;
    EXPECT_EQ(run.answer, "") << c.name;
  }
}

TEST(UpdateCommand, CountsOutsideTheFieldsRangeNeverReachTheReckoning) {
  // Each text is accepted as an integer, the hexadecimal and signed ones included, and then
  // refused for its range. That is why the message differs from the one for text that is no
  // integer.
  for (const char* text : {"1000", "-1", "$FFFF", "+2147483647"}) {
    Form form;
    form.mode = Mode::kEvent;
    form.birth = "01/01/2000";
    form.days = text;
    EXPECT_EQ(RunCommand(form).message,
              "'" + std::string(text) + "' is not a count from 0 to 999.");
  }
}

TEST(UpdateCommand, NoModeReadsNothingAndReckonsNothing) {
  Form form;
  // This would be an error if the field were read, so the empty message shows that it was not.
  form.birth = "bad";
  const CommandRun run = RunCommand(form);
  EXPECT_EQ(run.message, "");
  EXPECT_EQ(run.answer, "");
  EXPECT_TRUE(run.reads.empty());
}

TEST(UpdateCommand, RegionalOrderAndSeparator) {
  Form form;
  form.mode = Mode::kAge;
  form.birth = "15.03.1950";
  form.event = "15.03.1990";
  EXPECT_EQ(RunCommand(form, TFormatSettings{'.', "dd.MM.yyyy"}).answer,
            "Years 40 Months 0 Days 0");
  // The same texts under the default settings are no dates.
  EXPECT_EQ(RunCommand(form).message, "'15.03.1990' is not a valid date.");
}

TEST(UpdateCommand, ErrorsNameTheFieldTextTheyFailedOn) {
  // Named strings, because the error's text points into them and the test compares that address.
  // The empty years would fail as well, but days are read first.
  const std::string event = "01/01/2000", days = "1 2";
  const UpdateOutcome outcome =
      RunUpdateCommand(Mode::kBirth, {"", event, "", "0", days}, kDefaults, kToday);
  ASSERT_FALSE(outcome.ok());
  EXPECT_EQ(outcome.error->kind, ErrorKind::kInvalidInteger);
  // A view of the caller's text, not a copy.
  EXPECT_EQ(outcome.error->text.data(), days.data());
  // The thrown form carries the very same message.
  try {
    // The throwing path must fail here, or the next line reports a failure.
    ValueOrThrow(TryStrToCount(days));
    ADD_FAILURE() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(ShownMessage(e), RunCommand({"", event, "", "0", days, Mode::kBirth}).message);
  }
}

TEST(UpdateCommand, ReportsYearsOfTwoDigitsAsRead) {
  // Pairs follow the order of reading, and a field the mode does not read is absent even if its
  // year has two digits. What counts is a value below 100, so "0041" is reported and "100" is not.
  // With "xx" as the event, the birth is never reached.
  const struct {
    Mode mode;
    const char *birth, *event;
    std::vector<std::pair<UpdateField, int>> two_digit;  // field, year read
  } kCases[] = {
      {Mode::kAge, "06/06/01", "06/06/41", {{kEvent, 1941}, {kBirth, 1901}}},
      {Mode::kAge, "06/06/1801", "06/06/0041", {{kEvent, 1941}}},  // the value counts
      {Mode::kAge, "06/06/1801", "06/06/100", {}},
      {Mode::kAge, "06/06", "06/06/1941", {}},  // two numbers: this year
      {Mode::kEvent, "06/06/99", "06/06/41", {{kBirth, 1999}}},
      {Mode::kBirth, "06/06/99", "06/06/41", {{kEvent, 1941}}},
      {Mode::kAge, "06/06/01", "xx", {}},  // the field that failed is not reported
  };
  for (const auto& c : kCases) {
    const UpdateOutcome outcome =
        RunUpdateCommand(c.mode, {c.birth, c.event, "0", "0", "0"}, kDefaults, kToday);
    std::vector<std::pair<UpdateField, int>> got;
    for (const TwoDigitYear& t : outcome.TwoDigitYears()) {
      got.emplace_back(t.field, t.year);
      EXPECT_EQ(t.text, t.field == kBirth ? c.birth : c.event);
    }
    EXPECT_EQ(got, c.two_digit) << c.birth << " " << c.event;
  }
}

// The answer writer writes every date the command can answer, years 1 to 99
// included, as the calendar of the standard library names it.
TEST(UpdateCommand, AnswerTextsOfEveryDate) {
  // Over three and a half million days, so the checks inside are ASSERTs: the first mismatch ends
  // the test instead of printing one failure for each day.
  for (chr::sys_days day = chr::sys_days{chr::year{1} / 1 / 1};
       day <= chr::sys_days{chr::year{9999} / 12 / 31}; day += chr::days{1}) {
    const chr::year_month_day ymd{day};
    // The calendar types convert explicitly to int or unsigned only, hence the inner casts. The
    // largest value, 9999, fits 16 bits.
    const CalendarDate date{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                            static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                            static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()))};
    // The longest text, such as "Abt 30 September 9999", takes 21 characters and the terminator.
    char want[32];
    // Month names are indexed from 0, so December is 11. The temporary string gives %s a
    // terminated text and lives until the call returns. Year 7 is written 0007.
    std::snprintf(want, sizeof want, "Abt %02d %s %04d", date.day,
                  std::string(LongMonthNames[static_cast<std::size_t>(date.month - 1)]).c_str(),
                  date.year);
    ASSERT_EQ(AnswerText({UpdateResult::Kind::BirthDate, {}, date}), want);
    ASSERT_EQ(AnswerText({UpdateResult::Kind::EventDate, {}, date}), want);
  }
  // The longest age possible, from 1 January of year 1 to 31 December 9999.
  EXPECT_EQ(AnswerText({UpdateResult::Kind::Age, {9998, 11, 30}, {}}),
            "Years 9998 Months 11 Days 30");
  EXPECT_EQ(AnswerText({UpdateResult::Kind::BirthAfterEvent, {}, {}}), "Birth On Or Before Event");
  EXPECT_EQ(AnswerText({}), "");
}

}  // namespace
}  // namespace orvane
