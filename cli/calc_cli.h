// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// orvane-calc: the Update command on texts given as arguments.
//
//   orvane-calc MODE [--birth TEXT] [--event TEXT] [--years TEXT]
//                    [--months TEXT] [--days TEXT] [--gedcom]
//                    [--date-separator C] [--short-date-format FORMAT]
//   orvane-calc batch ...   (see cli/batch.h)
//
// Each field option takes the text that the window's field would hold; a
// field not given holds its start text. The answer goes to standard output;
// a conversion error goes to standard error as the error box would show it.
// With --gedcom the answer is written as a GEDCOM value instead.
//
// Every form reads its arguments with ParseArguments (cli/options.h) and
// reports wrong usage by throwing UsageError and files it cannot read or
// write by throwing FileError (cli/errors.h); RunCalc turns them into the
// message and exit status 2.
#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "reckoning/clock.h"
#include "reckoning/regional_settings.h"
#include "reckoning/update_command.h"

namespace orvane::cli {

enum ExitStatus : int { kAnswered = 0, kConversionError = 1, kUsageError = 2 };

// What the tool takes from its surroundings, so that tests can set it.
struct Environment {
  std::function<RegionalKeys()> regional_keys = ReadSystemRegionalKeys;
  const Clock* clock = nullptr;       // the system clock when null
  std::istream* input = nullptr;      // standard input when null
  unsigned jobs = 0;                  // the batch's default threads; 0: the processors available
  std::size_t batch_chunk_bytes = 0;  // the parallel batch's chunk size; 0: its own
  std::size_t batch_max_record = 0;   // the longest record; 0: 16 MiB
};

// Runs one call; `args` are the arguments after the program name. Standard
// input is env.input, or else StandardInput() (cli/standard_streams.h).
int RunCalc(std::span<const std::string_view> args, std::ostream& out, std::ostream& err,
            const Environment& env = {});

// The single form, "orvane-calc MODE ...", is every call whose first
// argument names no other form.
bool IsSingleForm(std::span<const std::string_view> args);

// What one call of the single form gives: its exit status and the texts for
// standard output and standard error, wrong usage included.
struct SingleCall {
  int status = kAnswered;
  std::string out, err;
};
SingleCall RunSingleCall(std::span<const std::string_view> args, const Environment& env = {});

// The single form written to the C library's standard output and error,
// with the exit status; an answer that cannot be written gives the message
// and kUsageError. A single calculation needs no C++ stream, and so no
// stream or locale objects are built for it.
int RunSingleOnStandardStreams(std::span<const std::string_view> args, const Environment& env = {});

// A form with a name of its own, "orvane-calc NAME ...": `run` gets the
// arguments after NAME and returns the exit status.
struct Form {
  std::string_view name;
  int (*run)(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env);
};

// What the single form and the other forms share.

// The format settings: the system's regional keys, with the options
// --date-separator and --short-date-format standing in for them when given.
TFormatSettings FormatSettingsFor(const std::optional<std::string>& date_separator,
                                  const std::optional<std::string>& short_date_format,
                                  const Environment& env);

// The answer to --version: "orvane-calc (Orvane) 1.0b", the copyright and
// the licence.
std::string VersionText();

// The warning for a date whose year was written as 0 to 99 and read as 1900
// to 1999: "orvane-calc: warning: '06/06/41' has a year of two digits, read
// as 1941".
std::string TwoDigitYearWarning(std::string_view text, int year);

}  // namespace orvane::cli
