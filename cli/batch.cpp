#include "cli/batch.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/batch_rows.h"
#include "cli/csv.h"
#include "cli/errors.h"
#include "cli/gedcom_answer.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output_target.h"
#include "cli/parallel_batch.h"
#include "cli/platform.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
namespace {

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
    "the output), with LF or CRLF line ends (lines ended by a lone CR are\n"
    "refused) and fields quoted as in RFC 4180; a record (one row, with any\n"
    "line ends inside its quoted fields) may be at most 16 MiB long. Its\n"
    "delimiter (comma, tab or semicolon) is found from the header (the first\n"
    "line that is not blank) unless --delimiter gives it. Input from a pipe\n"
    "or terminal is read on one thread.\n"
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

struct Options {
  std::optional<Mode> mode;
  std::optional<std::string> input, output;
  std::optional<char> delimiter;
  std::array<std::optional<std::string>, kColumnCount> headers;  // from --column
  bool gedcom = false;
  std::optional<std::string> date_separator, short_date_format;
  std::optional<unsigned> jobs;
  bool help = false;
};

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
        if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos ||
            !jobs.ok() || jobs.value() < 1)
          throw UsageError("--jobs takes a number of threads from 1, not '" + value + "'");
        o.jobs = static_cast<unsigned>(jobs.value());
        break;
      }
      case kDelimiterOption:
        if (value == "," || value == ";")
          o.delimiter = value[0];
        else if (value == "tab" || value == "\t")
          o.delimiter = '\t';
        else
          throw UsageError("--delimiter takes ',', 'tab' or ';', not '" + value + "'");
        break;
      case kColumnOption: {  // FIELD=HEADER
        const auto eq = value.find('=');
        std::optional<std::size_t> column;
        if (eq != std::string::npos) {
          for (std::size_t c = 0; c < kColumnCount; ++c) {
            if (SameName(std::string_view(value).substr(0, eq), kColumnNames[c]))
              column = c;
          }
        }
        if (!column) {
          throw UsageError(
              "--column takes FIELD=HEADER with FIELD one of birth, event, years, months, "
              "days and mode, not '" +
              value + "'");
        }
        if (o.headers[*column])
          throw UsageError("--column gives " + std::string(kColumnNames[*column]) + " twice");
        o.headers[*column] = value.substr(eq + 1);
        break;
      }
    }
  }
  if (o.help)
    return o;
  // "[MODE] [FILE]": the input file may be named as an operand.
  const ModeAndFile operands = ModeAndFileOperands(
      parsed.operands, o.input.has_value(),
      [](std::string_view name) { return ModeNamed(name).has_value(); }, ModeChoices());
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
  return o;
}

// Where each column that the batch reads stands in the header, if anywhere.
// Throws EInputError for a header that does not serve.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumnCount>;
ColumnPlaces MapColumns(const CsvReader& header, const Options& o) {
  ColumnPlaces at;
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const std::string_view name = TrimBlanks(o.headers[c] ? *o.headers[c] : kColumnNames[c]);
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
      if (!SameName(TrimBlanks(header.Field(i)), name))
        continue;
      if (at[c])
        throw EInputError("the header has two columns named '" + std::string(name) + "'");
      at[c] = i;
    }
    if (!at[c] && o.headers[c])
      throw EInputError("the header has no column named '" + std::string(name) + "'");
  }
  if (!o.mode && !at[kMode])
    throw EInputError("no MODE given, and the header has no column named 'mode'");
  if (o.mode) {
    // A date that every row needs and no column gives would fail every row.
    const Column needed[2] = {*o.mode == Mode::kEvent ? kBirth : kEvent,
                              *o.mode == Mode::kAge ? kBirth : kColumnCount};
    for (const Column c : needed) {
      if (c == kColumnCount || at[c])
        continue;
      std::string present;
      for (std::size_t i = 0; i < header.FieldCount(); ++i)
        present.append(i ? ", '" : "'").append(header.Field(i)).append("'");
      throw EInputError(
          "MODE " + std::string(kModes[static_cast<std::size_t>(*o.mode)].name) + " needs the " +
          std::string(kColumnNames[c]) + " date, and no column gives it (the header has " +
          present + "); name its column with --column " + std::string(kColumnNames[c]) + "=HEADER");
    }
  }
  return at;
}

// The warnings about years of two digits.
void WarnOfTwoDigitYears(std::ostream& err, const RowTally& tally) {
  for (const TwoDigitYearRow& row : tally.first_two_digit) {
    err << kProgramPrefix << "line " << row.line << ": "
        << TwoDigitYearWarning(row.text, row.year).substr(kProgramPrefix.size()) << "\n";
  }
  if (tally.two_digit_rows > 0) {
    err << kProgramPrefix << "warning: " << tally.two_digit_rows
        << (tally.two_digit_rows == 1 ? " row has" : " rows have")
        << " a year of two digits, read as 1900 to 1999\n";
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

int RunBatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env) {
  const Options o = ParseOptions(args);
  if (o.help) {
    out << kUsage;
    FinishStandardOutput(out);
    return kAnswered;
  }

  RowPlan plan;
  plan.settings = FormatSettingsFor(o.date_separator, o.short_date_format, env);
  plan.empty_date = EmptyDateText(plan.settings);
  // The current year of two-number dates is that of the day the batch
  // starts, for every row and every thread.
  const FixedClock today(env.clock ? env.clock->Today() : SystemClock().Today());
  plan.today = &today;
  plan.gedcom = o.gedcom;
  plan.mode = o.mode ? UpdateModeOf(*o.mode) : UpdateMode::kNone;

  // Where a message about the input says which input it is.
  const std::string input_name = o.input ? *o.input + ": " : "";
  RowTally tally;
  std::optional<CsvWriter> writer;
  try {
    StreamSource stream_source(in);
    std::optional<FileSource> file_source;
    if (o.input)
      file_source.emplace(*o.input);
    ByteSource& source = file_source ? static_cast<ByteSource&>(*file_source) : stream_source;
    // Only a regular file is cut into chunks; a pipe or terminal is read as
    // it comes, on this thread.
    std::error_code ignored;
    const bool regular_file = o.input ? std::filesystem::is_regular_file(*o.input, ignored)
                                      : env.input == nullptr && StandardInputIsRegularFile();
    const unsigned jobs = o.jobs.value_or(env.jobs ? env.jobs : AvailableCores());

    CsvReader::Limits limits;
    if (env.batch_max_record > 0)
      limits.max_record = env.batch_max_record;
    CsvReader reader(source, o.delimiter, limits);
    if (!reader.Next())
      throw EInputError(1, "no header row: the input is empty");
    plan.at = MapColumns(reader, o);
    plan.columns = reader.FieldCount();

    const std::unique_ptr<OutputTarget> target = OpenOutput(o.output, out);
    ByteSink& sink = *target;

    writer.emplace(sink, reader.Delimiter(),
                   reader.LineEnd().empty() ? std::string_view("\n") : reader.LineEnd());
    // Each row comes out as it went in, the byte-order mark too.
    if (reader.HadByteOrderMark())
      writer->Raw(kByteOrderMark);
    writer->Raw(reader.Raw());
    writer->Field("answer");
    writer->Field("error");
    writer->EndRecord();

    try {
      if (jobs > 1 && regular_file) {
        ParallelOptions parallel;
        parallel.threads = jobs;
        if (env.batch_chunk_bytes > 0) {
          parallel.chunk_bytes = env.batch_chunk_bytes;
          parallel.chunk_output_bytes = 4 * env.batch_chunk_bytes;
        }
        parallel.max_record = limits.max_record;
        if (o.input) {
          // The workers read their own stretches of the file, from where
          // the header's reading ended.
          PositionedFile input(*o.input);
          ReckonRowsInParallel(input, reader.Consumed(), input.Size(), reader.NextLine(),
                               reader.Delimiter(), plan, sink, *writer, tally, parallel);
        } else {
          ReckonRowsInParallel(source, reader.Buffered(), reader.NextLine(), reader.Delimiter(),
                               plan, sink, *writer, tally, parallel);
        }
      } else {
        RowReckoner rows(plan);
        while (reader.Next())
          rows.Row(reader, *writer, tally);
      }
    } catch (const EInputError& e) {
      // The rows before the bad record go to standard output, a pipe or a
      // device, whichever way they were read (an output file is given up);
      // when they cannot be written, both failures are told.
      if (target->Direct()) {
        try {
          writer->Flush();
          target->Commit();
        } catch (const FileError&) {
          err << kProgramPrefix << input_name << e.what() << "\n";
          throw;
        }
      }
      throw;
    }
    writer->Flush();
    // The input is read to its end: close it before the output takes its
    // place, which it may be (Windows replaces no file that is still open).
    file_source.reset();
    target->Commit();
  } catch (const EInputError& e) {
    WarnOfTwoDigitYears(err, tally);
    err << kProgramPrefix << input_name << e.what() << "\n";
    return kUsageError;
  } catch (const Exception& e) {
    err << kProgramPrefix << e.what() << "\n";
    return kUsageError;
  }
  WarnOfTwoDigitYears(err, tally);
  if (tally.failed > 0) {
    err << kProgramPrefix << tally.failed << " of " << tally.rows << " rows failed\n";
    return kConversionError;
  }
  return kAnswered;
}

}  // namespace orvane::cli
