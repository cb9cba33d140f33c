// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/batch.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "batch/batch.h"
#include "batch/platform.h"
#include "cli/errors.h"
#include "cli/options.h"
#include "cli/output_target.h"
#include "cli/standard_streams.h"

namespace orvane::cli {
using namespace batch;
namespace {

// Printed by RunBatch to standard output for --help alone; wrong usage throws UsageError instead.
// The text repeats facts that the code below decides, such as the option names, the accepted
// delimiters and the three exit statuses, so a change to one of those has to be made here too.
constexpr std::string_view kUsage =
    "Usage: orvane-calc batch [MODE] [OPTION]... [FILE]\n"
    "Reckon every row of delimited text with a header row, each as\n"
    "\"orvane-calc MODE\" reckons its arguments.\n"
    "\n"
    "Columns named birth, event, years, months and days (any case) hold the\n"
    "texts of the fields. A field without a column, and a blank cell of a\n"
    "field's column, hold the field's start text: an empty date, or 0. MODE\n"
    "(age, birth or event) holds for every row; without it, a column named\n"
    "mode gives each row's mode. When MODE needs a date that no column gives,\n"
    "the batch stops at once.\n"
    "\n"
    "Options (a value follows as the next argument or after '='):\n"
    "      --input=FILE           read FILE (or the operand FILE); '-' or none:\n"
    "                               standard input\n"
    "      --output=FILE          write FILE; '-' or none: standard output\n"
    "      --delimiter=,|tab|;    the delimiter, instead of the one found from\n"
    "                               the header\n"
    "      --column=FIELD=HEADER  take FIELD (birth, event, years, months, days\n"
    "                               or mode) from the column named HEADER\n"
    "      --gedcom               write answers as GEDCOM values\n"
    "      --date-separator=C     as for orvane-calc MODE\n"
    "      --short-date-format=FORMAT\n"
    "      --jobs=N               reckon a regular input file on N threads\n"
    "                               (default: the processors available); the\n"
    "                               output is that of --jobs=1\n"
    "  -h, --help                 display this help and exit\n"
    "Long options may be shortened to any unambiguous beginning.\n"
    "\n"
    "The input is UTF-8 (a byte-order mark comes out again at the start of\n"
    "the output) or UTF-16 with its byte-order mark (written out as UTF-8\n"
    "with one), with LF or CRLF line ends (lines ended by a lone CR are\n"
    "refused) and fields quoted as in RFC 4180; a record (one row, with any\n"
    "line ends inside its quoted fields) may be at most 16 MiB long. Its\n"
    "delimiter (comma, tab or semicolon) is found from the header (the first\n"
    "line that is not blank) unless --delimiter gives it. Input from a pipe\n"
    "or terminal is read on one thread. An input that changes while it is\n"
    "read ends the batch with status 2.\n"
    "\n"
    "The output is each row as it stands, then the columns answer and error,\n"
    "in the input's delimiter and line ends. A row that cannot be reckoned has\n"
    "an empty answer and its message under error; the batch goes on. An\n"
    "--output file is written beside its target and takes its place only once\n"
    "complete, keeping the mode of the file it replaces; a symbolic link's\n"
    "target is replaced, and a pipe or device is written directly.\n"
    "\n"
    "--gedcom writes a date as \"CAL 26 DEC 1999\", an age as \"40y 0m 0d\";\n"
    "\"Birth On Or Before Event.\" then goes to error.\n"
    "\n"
    "A year written as 0 to 99 is read as 1900 to 1999; the first such rows\n"
    "and their count go to standard error.\n"
    "\n"
    "Exit status: 0 every row answered, 1 some rows failed (their count goes\n"
    "to standard error), 2 wrong usage, input that is not delimited text, or\n"
    "output that cannot be written.\n";

// What the command line said, before defaults are applied. An unset optional means the option was
// not given, and RunBatch picks the fallback: no input is standard input, no jobs is env.jobs.
struct Options {
  std::optional<Mode> mode;
  std::optional<std::string> input, output;
  std::optional<char> delimiter;
  // Indexed like kColumnNames. An unset entry means that no --column named that field.
  std::array<std::optional<std::string>, kColumnCount> headers;  // from --column
  bool gedcom = false;
  std::optional<std::string> date_separator, short_date_format;
  std::optional<unsigned> jobs;
  bool help = false;
};

// These values are the ids that ParseOptions switches on. The table below carries no ids of its
// own, so each enumerator must equal the position of its entry there: kJobsOption is 8 and "jobs"
// is entry 8. Add or move an option in both places together.
enum BatchOption : std::size_t {
  kInputOption,
  kOutputOption,
  kDelimiterOption,
  kColumnOption,
  kGedcomOption,
  kDateSeparatorOption,
  kShortDateFormatOption,
  kHelpOption,
  kJobsOption,
};
// The flag says whether the option takes a value; the letter, where there is one, is its short
// form.
constexpr std::array<OptionSpec, 9> kBatchOptions = {{
    {"input", true},
    {"output", true},
    {"delimiter", true},
    {"column", true},
    {"gedcom", false},
    {"date-separator", true},
    {"short-date-format", true},
    {"help", false, 'h'},
    {"jobs", true},
}};

// Reads the options; throws UsageError for wrong ones.
Options ParseOptions(std::span<const std::string_view> args) {
  // Options are taken in the order given, so a repeated --input, --output or --jobs keeps its last
  // value. Only --column refuses a repeat.
  const ParsedArguments parsed = ParseArguments(args, kBatchOptions);
  Options o;
  for (const ParsedOption& option : parsed.options) {
    const std::string& value = option.value;
    switch (option.id) {
      case kInputOption:
        o.input = value;
        break;
      case kOutputOption:
        o.output = value;
        break;
      case kDateSeparatorOption:
        o.date_separator = value;
        break;
      case kShortDateFormatOption:
        o.short_date_format = value;
        break;
      case kGedcomOption:
        o.gedcom = true;
        break;
      case kHelpOption:
        o.help = true;
        break;
      case kJobsOption: {
        const Result<std::int32_t> jobs = TryStrToInt(value);
        // The digits are checked apart from the conversion, so a sign or a space is refused
        // whatever the conversion accepts: "+4" fails here, "0" fails the last test. ok() has to
        // be asked before value().
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
            !jobs.ok() || jobs.value() < 1)
          throw UsageError("--jobs takes a number of threads from 1, not '" + value + "'");
        o.jobs = static_cast<unsigned>(jobs.value());
        break;
      }
      // The word "tab" and a real tab character both give '\t', since a tab is awkward to type in
      // a shell.
      case kDelimiterOption:
        if (value == "," || value == ";")
          o.delimiter = value[0];
        else if (value == "tab" || value == "\t")
          o.delimiter = '\t';
        else
          throw UsageError("--delimiter takes ',', 'tab' or ';', not '" + value + "'");
        break;
      case kColumnOption: {  // FIELD=HEADER
        // Splits at the first '=', so a header may hold more of them: "birth=a=b" takes birth from
        // the column "a=b".
        const auto eq = value.find('=');
        std::optional<std::size_t> column;
        if (eq != std::string::npos) {
          for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (SameName(std::string_view(value).substr(0, eq), kColumnNames[c]))
              column = c;
          }
        }
        // Reached both when there is no '=' and when the name before it is no known field.
        if (!column) {
          throw UsageError(
              "--column takes FIELD=HEADER with FIELD one of birth, event, years, months, "
              "days and mode, not '" +
              value + "'");
        }
        // A second header for one field would silently replace the first, so it is an error.
        if (o.headers[*column])
          throw UsageError("--column gives " + std::string(kColumnNames[*column]) + " twice");
        o.headers[*column] = value.substr(eq + 1);
        break;
      }
    }
  }
  // Help wins over wrong operands, which are not looked at yet, but not over a wrong option value,
  // which has already thrown in the loop.
  if (o.help)
    return o;
  // "[MODE] [FILE]": the input file may be named as an operand.
  const ModeAndFile operands = ModeAndFileOperands(
      parsed.operands, o.input.has_value(),
      [](std::string_view name) { return ModeNamed(name).has_value(); }, ModeChoices());
  // The name is looked up again here because the operand may come back as a mode without being a
  // known one; it is then reported with the list of choices.
  if (operands.mode) {
    o.mode = ModeNamed(*operands.mode);
    if (!o.mode)
      throw UsageError("unknown MODE '" + *operands.mode + "' (" + ModeChoices() + ")");
  }
  if (operands.file)
    o.input = operands.file;
  // "-" names the standard streams.
  if (o.input == "-")
    o.input.reset();
  // Only the input's "-" has been turned into an unset value; the output's is handed on as it
  // stands.
  return o;
}

// The warnings about years of two digits.
void WarnOfTwoDigitYears(std::ostream& err, const Report& tally) {
  // The warning text begins with the program prefix. That is cut off so that the line number can
  // stand between one prefix and the text.
  for (const TwoDigitYearRow& row : tally.first_two_digit) {
    err << kProgramPrefix << "line " << row.line << ": "
        << TwoDigitYearWarning(row.text, row.year).substr(kProgramPrefix.size()) << "\n";
  }
  // This count covers more than the rows listed above it, which are only the first ones.
  if (tally.two_digit_rows > 0) {
    err << kProgramPrefix << "warning: " << tally.two_digit_rows
        << (tally.two_digit_rows == 1 ? " row has" : " rows have")
        << " a year of two digits, read as 1900 to 1999\n";
  }
}

// The report's input error in orvane-calc's words: the batch's text, with
// the --column advice for columns it lacks.
std::string InputErrorMessage(const InputError& e) {
  std::string text = InputErrorText(e);
  // With birth and event both lacking, the text ends "; name their columns with --column
  // birth=HEADER and --column event=HEADER". The entries of dates are indexes into kColumnNames.
  if (e.problem == InputProblem::kMissingColumns && !e.dates.empty()) {
    text += e.dates.size() == 1 ? "; name its column with " : "; name their columns with ";
    for (std::size_t i = 0; i < e.dates.size(); ++i) {
      if (i > 0)
        text += " and ";
      text.append("--column ").append(kColumnNames[e.dates[i]]).append("=HEADER");
    }
  }
  return text;
}

}  // namespace

// Turns the arguments into a Request, lets Reckon carry the rows from source to target, then
// settles the output before telling of any trouble on err. Wrong options leave as a UsageError for
// the caller; failures met while reckoning come back in the Report and become the exit status.
int RunBatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env) {
  const Options o = ParseOptions(args);
  if (o.help) {
    out << kUsage;
    FinishStandardOutput(out);
    return kAnswered;
  }

  Request request;
  request.mode = o.mode;
  request.headers = o.headers;
  request.delimiter = o.delimiter;
  request.settings = FormatSettingsFor(o.date_separator, o.short_date_format, env);
  request.clock = env.clock;
  request.gedcom = o.gedcom;
  request.jobs = o.jobs.value_or(env.jobs);
  // Zero keeps the limit that Request sets by itself.
  if (env.batch_max_record > 0)
    request.max_record = env.batch_max_record;
  request.chunk_bytes = env.batch_chunk_bytes;

  // Before anything is read: the answers never go onto the input itself.
  const NamedFile output[] = {{"--output", o.output, "the answers"}};
  RefuseSameFiles({"--input", o.input, "the input file"}, output);

  // Where a message about the input says which input it is.
  const std::string input_name = o.input ? *o.input + ": " : "";
  // A file, or the standard input, is read through one opening; a stream
  // of the caller's own (a test's, the page's) as a stream.
  std::optional<StreamSource> stream_source;
  // Exactly one of file and stream_source gets filled. The file is held by pointer so that it can
  // be closed early, before Commit; source then refers to a destroyed object and must not be used
  // again.
  std::unique_ptr<InputFile> file;
  if (o.input)
    file = InputFile::Open(*o.input);
  else if (&in == &StandardInput())
    file = InputFile::StandardInput();
  else
    stream_source.emplace(in);
  ByteSource& source = file ? static_cast<ByteSource&>(*file) : *stream_source;

  const std::unique_ptr<OutputTarget> target = OpenOutput(o.output, out);
  const Report report = Reckon(request, source, *target);
  // The rows before a bad record go to standard output, a pipe or a device
  // (an output file is given up for any error); when they cannot be
  // written, both failures are told.
  std::optional<FileError> write_error = report.write_error;
  // Commits after a clean read, even when some rows failed. After an input error it commits only
  // to a direct target: a bad record leaves the earlier rows in a pipe, but an output file is
  // dropped. An input that changed is aborted for both.
  if (!write_error && !report.read_error && !report.out_of_memory &&
      (!report.input_error ||
       (target->Direct() && report.input_error->problem != InputProblem::kChanged))) {
    // The input is read to its end: close it before the output takes its
    // place, which it may be (Windows replaces no file that is still open).
    file.reset();
    // A failed Commit is kept rather than passed on, so that the warnings and an input error are
    // still printed.
    try {
      target->Commit();
    } catch (const FileError& e) {
      write_error = e;
    }
  } else {
    target->Abort();
  }

  // Warnings come first, and also when the batch broke off. The messages after them are
  // independent, so two failures give two lines.
  WarnOfTwoDigitYears(err, report);
  if (report.input_error)
    err << kProgramPrefix << input_name << InputErrorMessage(*report.input_error) << "\n";
  if (report.read_error)
    err << kProgramPrefix << report.read_error->what() << "\n";
  if (write_error)
    err << kProgramPrefix << write_error->what() << "\n";
  if (report.out_of_memory)
    err << kProgramPrefix << kOutOfMemory << "\n";
  // write_error is tested as well because a failure in Commit happens after the report was made.
  if (!report.Complete() || write_error)
    return kUsageError;
  // Failed rows are part of a complete output, with their messages in the error column, so this
  // status still leaves the answers written.
  if (report.failed > 0) {
    err << kProgramPrefix << report.failed << " of " << report.rows << " rows failed\n";
    return kConversionError;
  }
  return kAnswered;
}

}  // namespace orvane::cli
