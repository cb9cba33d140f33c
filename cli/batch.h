// orvane-calc batch: the Update command on every row of delimited text.
//
//   orvane-calc batch [MODE] [--input FILE] [--output FILE] [--delimiter ,|tab|;]
//                     [--column FIELD=HEADER]... [--gedcom]
//                     [--date-separator C] [--short-date-format FORMAT] [--jobs N]
//
// The input is delimited text with a header row (see cli/csv.h), from FILE
// or standard input ("-" names it too). Columns named birth, event, years,
// months and days (any case, blanks around the name ignored) hold the texts
// of the five fields, and --column FIELD=HEADER takes a field from a column
// of another name; a field without a column, and a blank cell, holds its
// start text. MODE (age, birth or event) holds for every row; without it a
// column named mode gives each row's own.
//
// Each row runs `RunUpdateCommand` on the row's texts (cli/batch_rows.h),
// exactly as the single form does with its arguments, so that the answers and
// messages are the same. A regular input file is reckoned on --jobs threads
// (default: the processors available) with the very output of one thread
// (cli/parallel_batch.h); a pipe or terminal, and --jobs 1, on this thread
// alone, which starts no other. Input in memory (an istream) is read on this
// thread too. The output repeats each input row as it stands and
// adds the columns answer and error (the message as the error box shows it),
// in the input's delimiter and line ends, to FILE or standard output ("-"
// too). A row that fails has an empty answer; the rows after it are reckoned
// all the same. An output FILE goes through OutputTarget (cli/output_target.h):
// it appears only once complete.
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
