// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/calc_cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace orvane::cli {
namespace {

namespace chr = std::chrono;

// Calls read today's date from here and not from the system clock, so "12/05", which leaves the
// year out, gives 2026 whenever the tests run. Environment holds its address, so the clock must
// outlive each call.
const FixedClock kToday{chr::year{2026} / 12 / 22};

struct Result {
  int status;
  std::string out, err;
};

// Runs the program in-process, with a string stream for each of its two outputs. Under the default
// settings the cases write dates month first with slashes; a test passes its own keys to play a
// system set up otherwise.
Result Call(std::vector<std::string_view> args, RegionalKeys system = {}) {
  std::ostringstream out, err;
  Environment env{[system] { return system; }, &kToday};
  const int status = RunCalc(args, out, err, env);
  return {status, out.str(), err.str()};
}

// Each row must end with kAnswered, even the one whose birth falls after its event. Counting back
// crosses a year's end: 5 January 2000 less 10 days is 26 December 1999. The count " 40" shows
// that a leading blank is accepted, and a count left out adds nothing.
TEST(OrvaneCalc, AnswersOnStandardOutput) {
  const struct {
    std::vector<std::string_view> args;
    const char* out;
  } kCases[] = {
      {{"age", "--birth", "03/15/1950", "--event", "03/15/1990"}, "Years 40 Months 0 Days 0\n"},
      {{"age", "--birth=01/02/1999", "--event=01/01/1999"}, "Birth On Or Before Event\n"},
      {{"birth", "--event", "01/05/2000", "--days", "10"}, "Abt 26 December 1999\n"},
      {{"event", "--birth", "03/10/1950", "--years", " 40"}, "Abt 10 March 1990\n"},
      {{"event", "--months", "1", "--birth", "01/31/2000"}, "Abt 03 March 2000\n"},
      // The settings options stand in for the system's.
      {{"age", "--date-separator", ".", "--short-date-format", "dd.MM.yyyy", "--birth",
        "15.03.1950", "--event", "15.03.1990"},
       "Years 40 Months 0 Days 0\n"},
      {{"event", "--short-date-format", "yyyy-MM-dd", "--date-separator", "-", "--birth",
        "1990-03-05"},
       "Abt 05 March 1990\n"},
      // A format alone brings its separator; an explicit one still wins.
      {{"age", "--short-date-format", "dd.mm.yyyy", "--birth", "15.03.1950", "--event",
        "15.03.1990"},
       "Years 40 Months 0 Days 0\n"},
      {{"event", "--short-date-format", "yyyy-m-d", "--birth", "1990-03-05"},
       "Abt 05 March 1990\n"},
      {{"age", "--short-date-format", "dd.mm.yyyy", "--date-separator", "/", "--birth",
        "15/03/1950", "--event", "15/03/1990"},
       "Years 40 Months 0 Days 0\n"},
      // Two numbers take the current year.
      {{"event", "--birth", "12/05"}, "Abt 05 December 2026\n"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args);
    EXPECT_EQ(r.status, kAnswered) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// Some rows hold two faults and so fix the order of the checks: the days "1 2" are refused before
// the empty years, and the event's date before the birth's when neither fits the dotted format. A
// month back from 31 March would be 31 February, which is an error, while a month forward from 31
// January gets an answer.
TEST(OrvaneCalc, ConversionErrorsOnStandardError) {
  // A date that was not given is quoted as an empty field of ten cells: two blanks, separator, two
  // blanks, separator, four blanks, or the four first when the format starts with the year.
  const struct {
    std::vector<std::string_view> args;
    RegionalKeys system;
    const char* err;
  } kCases[] = {
      {{"age"}, {}, "'  /  /    ' is not a valid date.\n"},
      // The empty date field shows the separator in force.
      {{"age"}, {".", "d.m.yyyy"}, "'  .  .    ' is not a valid date.\n"},
      {{"age", "--date-separator", "-"}, {}, "'  -  -    ' is not a valid date.\n"},
      // Year first, the year cells come first, as in the window's field.
      {{"age"}, {"-", "yyyy-m-d"}, "'    -  -  ' is not a valid date.\n"},
      {{"age", "--short-date-format", "yyyy/mm/dd"}, {}, "'    /  /  ' is not a valid date.\n"},
      {{"birth", "--event", "03/31/2000", "--months", "1"},
       {},
       "Invalid argument to date encode.\n"},
      {{"birth", "--event", "01/01/2000", "--days", "1 2", "--years", ""},
       {},
       "'1 2' is not a valid integer value.\n"},
      {{"event", "--birth", "01/01/2000", "--years", "1000"},
       {},
       "'1000' is not a count from 0 to 999.\n"},
      {{"event", "--birth", "01/01/2000", "--days", "-1"},
       {},
       "'-1' is not a count from 0 to 999.\n"},
      // The system's settings hold when no option is given.
      {{"age", "--birth", "03/15/1950", "--event", "03/15/1990"},
       {".", "d.m.yyyy"},
       "'03/15/1990' is not a valid date.\n"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args, c.system);
    EXPECT_EQ(r.status, kConversionError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
}

// The GNU conventions: options and MODE in any order, "--opt=value",
// unambiguous beginnings of long names, "--" ends the options.
TEST(OrvaneCalc, OptionsTheGnuWay) {
  // A null `out` marks a row that must fail. "--day" is accepted for "--days" because
  // "--date-separator" already differs from it at the third letter.
  const struct {
    std::vector<std::string_view> args;
    const char* out;
  } kCases[] = {
      {{"--birth", "03/15/1950", "--event=03/15/1990", "age"}, "Years 40 Months 0 Days 0\n"},
      {{"age", "--bi=03/15/1950", "--ev", "03/15/1990"}, "Years 40 Months 0 Days 0\n"},
      {{"birth", "--event", "01/05/2000", "--day", "10"}, "Abt 26 December 1999\n"},
      {{"--gedcom", "--", "birth", "--event=01/05/2000"}, nullptr},  // an operand after "--"
      {{"--event", "01/05/2000", "--days", "10", "--", "birth"}, "Abt 26 December 1999\n"},
      // A value that looks like an option is still the value.
      {{"event", "--birth", "01/01/2000", "--days", "--gedcom"}, nullptr},
      {{"event", "--birth=01/01/2000", "--years="}, nullptr},
      // The last of a repeated option holds.
      {{"event", "--birth", "01/01/1999", "--birth", "03/10/1950", "--years", "40"},
       "Abt 10 March 1990\n"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args);
    if (c.out) {
      EXPECT_EQ(r.status, kAnswered) << r.err;
      EXPECT_EQ(r.out, c.out);
    } else {
      // Any failing status will do, because the null rows fail in two ways: one by its usage, two
      // by a value that is no number. The exact messages are compared after the loop.
      EXPECT_NE(r.status, kAnswered) << r.out;
    }
  }
  // "--days" takes the next argument whatever it looks like, so "--gedcom" gets as far as the
  // number conversion and fails there.
  EXPECT_EQ(Call({"event", "--birth", "01/01/2000", "--days", "--gedcom"}).err,
            "'--gedcom' is not a valid integer value.\n");
  EXPECT_EQ(Call({"event", "--birth=01/01/2000", "--years="}).err,
            "'' is not a valid integer value.\n");
  // After "--" the word "birth" is still taken as MODE, but "--event=01/05/2000" becomes a second
  // operand instead of an option, which is one too many.
  EXPECT_EQ(Call({"--gedcom", "--", "birth", "--event=01/05/2000"}).err,
            "orvane-calc: unexpected argument '--event=01/05/2000'\n"
            "Try 'orvane-calc --help' for more information.\n");
}

// In "--years 3" the 3 goes to the option; were it left as an operand, the message would be about
// an unknown MODE and not a missing one.
TEST(OrvaneCalc, WrongUsageInTwoLines) {
  const struct {
    std::vector<std::string_view> args;
    const char* problem;
  } kCases[] = {
      {{}, "no MODE given (age, birth or event)"},
      {{"ages"}, "unknown MODE 'ages' (age, birth or event)"},
      {{"age", "event"}, "unexpected argument 'event'"},
      {{"age", "--birth"}, "option '--birth' requires an argument"},
      {{"age", "--bogus"}, "unrecognized option '--bogus'"},
      {{"age", "--colour=red"}, "unrecognized option '--colour=red'"},
      {{"age", "--gedcom=yes"}, "option '--gedcom' doesn't allow an argument"},
      {{"age", "--help=me"}, "option '--help' doesn't allow an argument"},
      {{"age", "-x"}, "invalid option -- 'x'"},
      // "--date-separator" and "--days" both begin "--d", "--da".
      {{"age", "--da=1"}, "option '--da' is ambiguous; possibilities: '--days' '--date-separator'"},
      {{"--years", "3"}, "no MODE given (age, birth or event)"},
  };
  for (const auto& c : kCases) {
    const Result r = Call(c.args);
    EXPECT_EQ(r.status, kUsageError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, std::string("orvane-calc: ") + c.problem +
                         "\nTry 'orvane-calc --help' for more information.\n");
  }
  // The batch names its own help.
  const Result batch = Call({"batch", "--bogus"});
  EXPECT_EQ(batch.status, kUsageError);
  EXPECT_EQ(batch.err,
            "orvane-calc: unrecognized option '--bogus'\n"
            "Try 'orvane-calc batch --help' for more information.\n");
}

// "age" alone fails for want of a date, yet "age --help" succeeds, so help has to be answered
// before the dates are converted.
TEST(OrvaneCalc, HelpAndVersion) {
  for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
           {"--help"}, {"-h"}, {"--he"}, {"age", "--help"}}) {
    const Result help = Call(args);
    EXPECT_EQ(help.status, kAnswered);
    EXPECT_TRUE(help.out.starts_with("Usage: orvane-calc MODE [OPTION]...\n")) << help.out;
    EXPECT_EQ(help.err, "");
  }
  const Result version = Call({"--version"});
  EXPECT_EQ(version.status, kAnswered);
  EXPECT_TRUE(version.out.starts_with("orvane-calc (Orvane) 1.0b\nCopyright (C) 2026 "))
      << version.out;
  EXPECT_NE(version.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos);
}

// Standard output that cannot be written is an error, whatever was asked.
TEST(OrvaneCalc, StandardOutputThatFails) {
  for (const std::vector<std::string_view>& args : std::vector<std::vector<std::string_view>>{
           {"--help"},
           {"--version"},
           {"age", "--birth", "03/15/1950", "--event", "03/15/1990"},
           {"batch", "--help"}}) {
    std::ostringstream out, err;
    // With badbit set before the call, each write is dropped without an exception, so RunCalc can
    // learn of the failure only from the stream's state.
    out.setstate(std::ios::badbit);
    Environment env{[] { return RegionalKeys{}; }, &kToday};
    // The status is the one for wrong usage although the arguments are right, and the message
    // comes without the hint at the help.
    EXPECT_EQ(RunCalc(args, out, err, env), kUsageError) << args[0];
    EXPECT_EQ(err.str(), "orvane-calc: cannot write the standard output\n") << args[0];
  }
}

}  // namespace
}  // namespace orvane::cli
