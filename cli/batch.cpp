#include "cli/batch.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "cli/csv.h"
#include "cli/errors.h"
#include "cli/gedcom_answer.h"
#include "cli/modes.h"
#include "cli/options.h"
#include "cli/output_target.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: orvane-calc batch [MODE] [OPTION]...\n"
    "Reckon every row of delimited text with a header row, each as\n"
    "\"orvane-calc MODE\" reckons its arguments.\n"
    "\n"
    "Columns named birth, event, years, months and days (any case) hold the\n"
    "texts of the fields. A field without a column holds its start text: an\n"
    "empty date, or 0. MODE (age, birth or event) holds for every row;\n"
    "without it, a column named mode gives each row's mode.\n"
    "\n"
    "Options (a value follows as the next argument or after '='):\n"
    "      --input=FILE           read FILE; '-' or none: standard input\n"
    "      --output=FILE          write FILE; '-' or none: standard output\n"
    "      --delimiter=,|tab|;    the delimiter, instead of the one found from\n"
    "                               the header\n"
    "      --column=FIELD=HEADER  take FIELD (birth, event, years, months, days\n"
    "                               or mode) from the column named HEADER\n"
    "      --gedcom               write answers as GEDCOM values\n"
    "      --date-separator=C     as for orvane-calc MODE\n"
    "      --short-date-format=FORMAT\n"
    "  -h, --help                 display this help and exit\n"
    "Long options may be shortened to any unambiguous beginning.\n"
    "\n"
    "The input is UTF-8 (a byte-order mark is skipped), with LF or CRLF line\n"
    "ends and fields quoted as in RFC 4180; a record (one row, with any line\n"
    "ends inside its quoted fields) may be at most 16 MiB long. Its delimiter\n"
    "(comma, tab or semicolon) is found from the header unless --delimiter\n"
    "gives it.\n"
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
    "Exit status: 0 every row answered, 1 some rows failed (their count goes\n"
    "to standard error), 2 wrong usage, input that is not delimited text, or\n"
    "output that cannot be written.\n";

// The columns that the batch reads, in the order of `kColumnNames`.
enum Column : std::size_t { kBirth, kEvent, kYears, kMonths, kDays, kMode, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"birth",  "event", "years",
                                                                     "months", "days",  "mode"};

// The texts of one row, as the window's fields would hold them.
class RowForm final : public UpdateForm {
 public:
  std::string_view birth, event, years, months, days;
  Mode mode = Mode::kAge;
  std::string answer;

  std::string BirthText() override { return std::string(birth); }
  std::string EventText() override { return std::string(event); }
  std::string YearsText() override { return std::string(years); }
  std::string MonthsText() override { return std::string(months); }
  std::string DaysText() override { return std::string(days); }
  bool RBageChecked() override { return mode == Mode::kAge; }
  bool RbBirthChecked() override { return mode == Mode::kBirth; }
  bool RBEventChecked() override { return mode == Mode::kEvent; }
  bool AutoCopyChecked() override { return false; }
  void SetAnswerText(const std::string& text) override { answer = text; }
  void SelectAllAnswer() override {}
  void CopyAnswerSelection() override {}
};

struct Options {
  std::optional<Mode> mode;
  std::optional<std::string> input, output;
  std::optional<char> delimiter;
  std::array<std::optional<std::string>, kColumnCount> headers;  // from --column
  bool gedcom = false;
  std::optional<std::string> date_separator, short_date_format;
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
};
constexpr std::array<OptionSpec, 8> kBatchOptions = {{
    {"input", true},
    {"output", true},
    {"delimiter", true},
    {"column", true},
    {"gedcom", false},
    {"date-separator", true},
    {"short-date-format", true},
    {"help", false, 'h'},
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
  if (parsed.operands.size() > 1)
    throw UsageError("unexpected argument '" + parsed.operands[1] + "'");
  if (!parsed.operands.empty()) {
    o.mode = ModeNamed(parsed.operands[0]);
    if (!o.mode)
      throw UsageError("unknown MODE '" + parsed.operands[0] + "' (" + ModeChoices() + ")");
  }
  // "-" names the standard streams.
  if (o.input == "-")
    o.input.reset();
  return o;
}

std::string Fields(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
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
  return at;
}

}  // namespace

int RunBatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env) {
  const Options o = ParseOptions(args);
  if (o.help) {
    out << kUsage;
    FinishStandardOutput(out);
    return kAnswered;
  }

  const TFormatSettings settings = FormatSettingsFor(o.date_separator, o.short_date_format, env);
  const std::string empty_date = EmptyDateText(settings);
  // The current year of two-number dates is that of the day the batch starts.
  const FixedClock today(env.clock ? env.clock->Today() : SystemClock().Today());

  // Where a message about the input says which input it is.
  const std::string input_name = o.input ? *o.input + ": " : "";
  std::uint64_t rows = 0;
  std::uint64_t failed = 0;
  try {
    StreamSource stream_source(in);
    std::optional<FileSource> file_source;
    if (o.input)
      file_source.emplace(*o.input);
    ByteSource& source = file_source ? static_cast<ByteSource&>(*file_source) : stream_source;

    CsvReader reader(source, o.delimiter);
    if (!reader.Next())
      throw EInputError("line 1: no header row: the input is empty");
    const ColumnPlaces at = MapColumns(reader, o);
    const std::size_t columns = reader.FieldCount();

    const std::unique_ptr<OutputTarget> target = OpenOutput(o.output, out);
    ByteSink& sink = *target;

    CsvWriter writer(sink, reader.Delimiter(),
                     reader.LineEnd().empty() ? std::string_view("\n") : reader.LineEnd());
    writer.Raw(reader.Raw());
    writer.Field("answer");
    writer.Field("error");
    writer.EndRecord();

    RowForm form;
    UpdateResult result;
    std::optional<std::string> gedcom_answer;
    std::string error;
    const auto text = [&](Column c, std::string_view start_text) {
      return at[c] ? reader.Field(*at[c]) : start_text;
    };
    while (reader.Next()) {
      if (reader.FieldCount() != columns) {
        throw EInputError("line " + std::to_string(reader.Line()) + ": the row has " +
                          Fields(reader.FieldCount()) + ", the header " + Fields(columns));
      }
      ++rows;
      form.birth = text(kBirth, empty_date);
      form.event = text(kEvent, empty_date);
      form.years = text(kYears, kEmptyCountText);
      form.months = text(kMonths, kEmptyCountText);
      form.days = text(kDays, kEmptyCountText);
      error.clear();
      std::string_view answer;
      const std::optional<Mode> mode = o.mode ? o.mode : RowMode(reader.Field(*at[kMode]));
      if (!mode) {
        error += '\'';
        error += reader.Field(*at[kMode]);
        error += "' is not a mode (age, birth or event).";
      } else {
        form.mode = *mode;
        try {
          RunUpdateCommand(form, settings, today, &result);
          if (!o.gedcom) {
            answer = form.answer;
          } else if (gedcom_answer = GedcomAnswer(result); gedcom_answer) {
            answer = *gedcom_answer;
          } else {
            error = kNoGedcomForBirthAfterEvent;
          }
        } catch (const Exception& e) {
          error = ShownMessage(e);
        }
      }
      if (!error.empty()) {
        ++failed;
        answer = {};
      }
      writer.Raw(reader.Raw());
      writer.Field(answer);
      writer.Field(error);
      writer.EndRecord();
    }
    writer.Flush();
    // The input is read to its end: close it before the output takes its
    // place, which it may be (Windows replaces no file that is still open).
    file_source.reset();
    target->Commit();
  } catch (const EInputError& e) {
    err << kProgramPrefix << input_name << e.what() << "\n";
    return kUsageError;
  } catch (const Exception& e) {
    err << kProgramPrefix << e.what() << "\n";
    return kUsageError;
  }
  if (failed > 0) {
    err << kProgramPrefix << failed << " of " << rows << " rows failed\n";
    return kConversionError;
  }
  return kAnswered;
}

}  // namespace orvane::cli
