// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// orvane-calc batch: the Update command on every row of delimited text.
//
//   orvane-calc batch [MODE] [--input FILE] [--output FILE] [--delimiter ,|tab|;]
//                     [--column FIELD=HEADER]... [--gedcom]
//                     [--date-separator C] [--short-date-format FORMAT] [--jobs N]
//
// The batch itself is the library's (batch/batch.h): this form reads the
// options into its request, opens the input (FILE, or standard input; "-"
// names it too) once and the output, and words the report. MODE (age, birth
// or event) holds for every row; without it a column named mode gives each
// row's own. A regular input file, named or on standard input, is reckoned
// on --jobs threads (default: the processors available). The output goes to
// FILE or standard output ("-" too) through OutputTarget
// (cli/output_target.h): a file appears only once complete.
//
// Exit status: 0 when every row answered; 1 when any row failed, with the
// count on standard error ("orvane-calc: 3 of 120 rows failed"); 2 for wrong
// usage (thrown as UsageError, see cli/calc_cli.h), input that is not
// delimited text (the message names the line) and output that cannot be
// written, and then no output FILE is left behind.
#pragma once

#include <istream>
#include <ostream>
#include <span>
#include <string_view>

#include "cli/calc_cli.h"

namespace orvane::cli {

// Runs "orvane-calc batch"; `args` are the arguments after "batch".
int RunBatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env);

}  // namespace orvane::cli
