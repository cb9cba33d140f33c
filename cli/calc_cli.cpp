// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/calc_cli.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "batch/gedcom_answer.h"
#include "batch/modes.h"
#include "cli/batch.h"
#include "cli/errors.h"
#include "cli/gedcom_command.h"
#include "cli/options.h"
#include "cli/output_target.h"
#include "cli/standard_streams.h"
#include "orvane_version.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
using namespace batch;
namespace {

// Reckons one set of texts given as arguments, and hands a call whose first argument is listed in
// kForms to that form's function. RunSingle parses the options, settles the date format, runs the
// Update command and returns its texts and status as a SingleCall, so it writes nothing itself.
// RunSingleCall turns usage and file errors into the same kind of result. RunCalc then writes it
// to the given C++ streams, and RunSingleOnStandardStreams to the C library's.
constexpr std::string_view kUsage =
    "Usage: orvane-calc MODE [OPTION]...\n"
    "  or:  orvane-calc batch [MODE] [OPTION]...   (see orvane-calc batch --help)\n"
    "  or:  orvane-calc gedcom [OPTION]...         (see orvane-calc gedcom --help)\n"
    "  or:  orvane-calc --help | --version\n"
    "Reckon as the Update button of the Orvane window does: an age at an event,\n"
    "or an approximate date of birth or of an event.\n"
    "\n"
    "MODE is one of:\n"
    "  age     the age at the event, from --birth and --event\n"
    "  birth   the approximate date of birth, from --event and the age\n"
    "  event   the approximate date of the event, from --birth and the age\n"
    "\n"
    "Options (a value follows as the next argument or after '='):\n"
    "      --birth=TEXT       the date of birth, as typed (\"12/05/1990\")\n"
    "      --event=TEXT       the date of the event\n"
    "      --years=TEXT       the age: a count of 0 to 999 (\" 40\") of years,\n"
    "      --months=TEXT        of months\n"
    "      --days=TEXT          and of days\n"
    "      --gedcom           write the answer as a GEDCOM value\n"
    "      --date-separator=C          the date separator, instead of the locale's\n"
    "      --short-date-format=FORMAT  the order of day, month and year, as in\n"
    "                                    dd.mm.yyyy, instead of the locale's\n"
    "  -h, --help             display this help and exit\n"
    "  -v, --version          output version information and exit\n"
    "Long options may be shortened to any unambiguous beginning.\n"
    "\n"
    "A field not given holds its start text: an empty date, or the count 0.\n"
    "--gedcom writes a date as \"CAL 26 DEC 1999\", an age as \"40y 0m 0d\";\n"
    "\"Birth On Or Before Event.\" then goes to standard error with status 1.\n"
    "The order and separator of dates come from the locale's short date format.\n"
    "\n"
    "Exit status: 0 answered, 1 the texts could not be reckoned, 2 wrong usage\n"
    "or output that could not be written.\n";

// The forms that have a name of their own; every other call is the single form.
constexpr std::array<Form, 2> kForms = {{{"batch", RunBatch}, {"gedcom", RunGedcom}}};

// These stand in the order of the rows of kSingleOptions, since RunSingle compares option.id with
// them. A new option needs a row and an enumerator at the same position, and a case in the switch.
enum SingleOption : std::size_t {
  kBirthOption,
  kEventOption,
  kYearsOption,
  kMonthsOption,
  kDaysOption,
  kGedcomOption,
  kDateSeparatorOption,
  kShortDateFormatOption,
  kHelpOption,
  kVersionOption,
};
constexpr std::array<OptionSpec, 10> kSingleOptions = {{
    {"birth", true},
    {"event", true},
    {"years", true},
    {"months", true},
    {"days", true},
    {"gedcom", false},
    {"date-separator", true},
    {"short-date-format", true},
    {"help", false, 'h'},
    {"version", false, 'v'},
}};

// The texts of the window's fields, as given on the command line.
struct ArgumentFields {
  // The counts start as the text "0", while the two dates can be filled only once the format
  // settings are known.
  std::string birth, event, years = "0", months = "0", days = "0";
};

SingleCall Answered(std::string text) {
  return {kAnswered, std::move(text), {}};
}

// Help and version return from inside the option loop; otherwise the order is operands, settings,
// date texts, reckoning. Wrong usage leaves as UsageError, but texts that cannot be reckoned come
// back as a result with kConversionError.
SingleCall RunSingle(std::span<const std::string_view> args, const Environment& env) {
  const ParsedArguments parsed = ParseArguments(args, kSingleOptions);
  ArgumentFields form;
  // Optional keeps an option not given apart from one given as empty: "--birth=" passes an empty
  // text on, while no --birth at all gets the empty date text.
  std::optional<std::string> birth, event, separator, short_date_format;
  bool gedcom = false;
  for (const ParsedOption& option : parsed.options) {
    // Each case overwrites what was there, so the last of a repeated option counts: "--years=3
    // --years=4" reckons with 4.
    switch (option.id) {
      case kBirthOption:
        birth = option.value;
        break;
      case kEventOption:
        event = option.value;
        break;
      case kYearsOption:
        form.years = option.value;
        break;
      case kMonthsOption:
        form.months = option.value;
        break;
      case kDaysOption:
        form.days = option.value;
        break;
      case kGedcomOption:
        gedcom = true;
        break;
      case kDateSeparatorOption:
        separator = option.value;
        break;
      case kShortDateFormatOption:
        short_date_format = option.value;
        break;
      // Returning here, before the operands are checked, lets --help and --version work without a
      // MODE.
      case kHelpOption:
        return Answered(std::string(kUsage));
      case kVersionOption:
        return Answered(VersionText());
    }
  }
  if (parsed.operands.empty())
    throw UsageError("no MODE given (" + ModeChoices() + ")");
  if (parsed.operands.size() > 1)
    throw UsageError("unexpected argument '" + parsed.operands[1] + "'");
  const std::optional<Mode> mode = ModeNamed(parsed.operands[0]);
  if (!mode)
    throw UsageError("unknown MODE '" + parsed.operands[0] + "' (" + ModeChoices() + ")");

  // Must come before the date fields are filled, as the text of an empty date depends on these
  // settings.
  const TFormatSettings settings = FormatSettingsFor(separator, short_date_format, env);

  // A date field not given is empty: its separator cells show the separator.
  const std::string empty_date = EmptyDateText(settings);
  form.birth = birth.value_or(empty_date);
  form.event = event.value_or(empty_date);

  const SystemClock system_clock;
  const UpdateOutcome outcome = RunUpdateCommand(
      UpdateModeOf(*mode), {form.birth, form.event, form.years, form.months, form.days}, settings,
      env.clock ? *env.clock : system_clock);
  // A year of two digits is read as 1900 to 1999; never silently.
  SingleCall call{kAnswered, {}, {}};
  // Gathered before the outcome is checked, so that a call that fails still shows how its years
  // were read.
  for (const TwoDigitYear& t : outcome.TwoDigitYears())
    call.err += TwoDigitYearWarning(t.text, t.year) + "\n";
  if (!outcome.ok()) {
    call.status = kConversionError;
    call.err += ShownMessageOf(*outcome.error) + "\n";
    return call;
  }
  if (gedcom) {
    // No value here means that the birth lies after the event, which has no GEDCOM form; the call
    // then fails with status 1 although the reckoning itself succeeded.
    const std::optional<std::string> value = GedcomAnswer(outcome.result);
    if (!value) {
      call.status = kConversionError;
      call.err += std::string(kNoGedcomForBirthAfterEvent) + "\n";
      return call;
    }
    call.out = *value + "\n";
    return call;
  }
  call.out = AnswerText(outcome.result) + "\n";
  return call;
}

// The help's advice after wrong usage, for the form the arguments name.
std::string TryHelp(std::span<const std::string_view> args) {
  for (const Form& form : kForms)
    if (!args.empty() && args[0] == form.name)
      return "orvane-calc " + std::string(form.name) + " --help";
  return "orvane-calc --help";
}

// Two lines: a call with no arguments gives "orvane-calc: no MODE given (...)" and then "Try
// 'orvane-calc --help' for more information."
std::string UsageErrorText(std::span<const std::string_view> args, const UsageError& e) {
  return std::string(kProgramPrefix) + e.what() + "\nTry '" + TryHelp(args) +
         "' for more information.\n";
}

}  // namespace

TFormatSettings FormatSettingsFor(const std::optional<std::string>& date_separator,
                                  const std::optional<std::string>& short_date_format,
                                  const Environment& env) {
  // Options stand in for the system's values of the same keys. A format
  // alone brings its separator with it, its first character that is no
  // letter ("dd.mm.yyyy": "."), as a format of the regional settings does.
  std::optional<std::string> separator = date_separator;
  // A separator given by option wins over the one in the format: "/" with "dd.mm.yyyy" keeps "/".
  // A format of letters only, such as "ddmmyyyy", leaves the separator unset, and the system's
  // stays in force.
  if (!separator && short_date_format) {
    for (const char c : *short_date_format) {
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter) {
        separator = std::string(1, c);
        break;
      }
    }
  }
  // The system's keys are asked for only when at least one of the two is still open; with both
  // settled, nothing of the regional settings enters the result.
  RegionalKeys keys = (separator && short_date_format) ? RegionalKeys{} : env.regional_keys();
  if (separator)
    keys.sDate = separator;
  if (short_date_format)
    keys.sShortDate = short_date_format;
  return SettingsFromKeys(keys);
}

std::string TwoDigitYearWarning(std::string_view text, int year) {
  return std::string(kProgramPrefix) + "warning: '" + std::string(text) +
         "' has a year of two digits, read as " + std::to_string(year);
}

std::string VersionText() {
  return "orvane-calc (Orvane) " ORVANE_VERSION "\n" ORVANE_COPYRIGHT "\n" ORVANE_LICENSE_NOTICE;
}

// No arguments at all count as the single form, so that RunSingle reports the missing MODE. A
// false result therefore guarantees that args[0] exists, which RunCalc relies on.
bool IsSingleForm(std::span<const std::string_view> args) {
  for (const Form& form : kForms)
    if (!args.empty() && args[0] == form.name)
      return false;
  return true;
}

// Only these two kinds of exception become a result, with status 2 and no output text; others pass
// through to the caller.
SingleCall RunSingleCall(std::span<const std::string_view> args, const Environment& env) {
  try {
    return RunSingle(args, env);
  } catch (const UsageError& e) {
    return {kUsageError, {}, UsageErrorText(args, e)};
  } catch (const FileError& e) {
    return {kUsageError, {}, std::string(kProgramPrefix) + e.what() + "\n"};
  }
}

int RunCalc(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const Environment& env) {
  try {
    if (IsSingleForm(args)) {
      const SingleCall call = RunSingleCall(args, env);
      err << call.err;
      out << call.out;
      // With no answer to write, standard output is not finished, so its state cannot change the
      // status of a call that has already failed.
      if (!call.out.empty())
        FinishStandardOutput(out);
      return call.status;
    }
    // The match is certain, since IsSingleForm searched the same table. The form gets the
    // arguments after its name.
    for (const Form& form : kForms)
      if (args[0] == form.name)
        return form.run(args.subspan(1), env.input ? *env.input : StandardInput(), out, err, env);
  } catch (const UsageError& e) {
    err << UsageErrorText(args, e);
  } catch (const FileError& e) {
    err << kProgramPrefix << e.what() << "\n";
  }
  // Reached only after one of the handlers above has written its message.
  return kUsageError;
}

int RunSingleOnStandardStreams(std::span<const std::string_view> args, const Environment& env) {
  const SingleCall call = RunSingleCall(args, env);
  std::fwrite(call.err.data(), 1, call.err.size(), stderr);
  std::fflush(stderr);
  if (call.out.empty())
    return call.status;
  // Cleared so that a value left by an earlier call is not reported as the reason for a failed
  // write.
  errno = 0;
  const bool written = std::fwrite(call.out.data(), 1, call.out.size(), stdout) == call.out.size();
  // The flush is part of the check: fwrite may only fill the buffer, and a full disk can then show
  // first when the buffer is emptied.
  if (std::fflush(stdout) == 0 && written)
    return call.status;
  const std::string text =
      std::string(kProgramPrefix) + CannotWriteStandardOutputText(errno) + "\n";
  // The answer's own status is dropped here: an answer reckoned but not delivered ends with 2.
  std::fwrite(text.data(), 1, text.size(), stderr);
  return kUsageError;
}

}  // namespace orvane::cli
