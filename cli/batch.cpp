#include "cli/batch.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "cli/csv.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Usage: orvane-calc batch [MODE] [--input FILE] [--output FILE]\n"
    "                         [--delimiter ,|tab|;] [--column FIELD=HEADER]...\n"
    "                         [--gedcom] [--date-separator C] [--short-date-format FORMAT]\n"
    "\n"
    "Reckons every row of delimited text with a header row, each as\n"
    "\"orvane-calc MODE\" reckons its arguments. Columns named birth, event,\n"
    "years, months and days (any case) hold the texts of the fields;\n"
    "--column FIELD=HEADER takes FIELD from the column named HEADER instead.\n"
    "A field without a column holds its start text: an empty date, or 0.\n"
    "MODE (age, birth or event) holds for every row; without it, a column\n"
    "named mode gives each row's mode.\n"
    "\n"
    "The input comes from --input or standard input: UTF-8 (a byte-order mark\n"
    "is skipped), LF or CRLF line ends, fields quoted as in RFC 4180. Its\n"
    "delimiter (comma, tab or semicolon) is found from the header unless\n"
    "--delimiter gives it. The output goes to --output or standard output:\n"
    "each row as it stands, then the columns answer and error, in the input's\n"
    "delimiter and line ends. A row that cannot be reckoned has an empty\n"
    "answer and its message under error; the batch goes on. An --output file\n"
    "appears only when it is complete.\n"
    "\n"
    "--gedcom writes answers as GEDCOM values: a date as \"CAL 26 DEC 1999\",\n"
    "an age as \"40y 0m 0d\"; \"Birth On Or Before Event\" then goes to error.\n"
    "\n"
    "Exit status: 0 every row answered, 1 some rows failed (their count goes\n"
    "to standard error), 2 wrong usage, input that is not delimited text, or\n"
    "output that cannot be written.\n";

enum class Mode { kAge, kBirth, kEvent };

// The columns that the batch reads, in the order of `kColumnNames`.
enum Column : std::size_t { kBirth, kEvent, kYears, kMonths, kDays, kMode, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {"birth",  "event", "years",
                                                                     "months", "days",  "mode"};

constexpr char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  }
  return true;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

constexpr std::array<std::pair<std::string_view, Mode>, 3> kModes = {
    {{"age", Mode::kAge}, {"birth", Mode::kBirth}, {"event", Mode::kEvent}}};

// The MODE argument: exactly one of the names.
std::optional<Mode> ModeNamed(std::string_view name) {
  for (const auto& [mode_name, mode] : kModes) {
    if (name == mode_name)
      return mode;
  }
  return std::nullopt;
}

// A row's mode: any case, blanks around it ignored.
std::optional<Mode> RowMode(std::string_view text) {
  text = TrimBlanks(text);
  for (const auto& [mode_name, mode] : kModes) {
    if (SameName(text, mode_name))
      return mode;
  }
  return std::nullopt;
}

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

std::string SystemError(int error) {
  return std::strerror(error);
}

// The output file: written under a temporary name beside it, renamed into
// place by `Commit`, and removed again if it is never committed.
class OutputFile final : public ByteSink {
 public:
  explicit OutputFile(std::string target) : target_(std::move(target)) {
    const fs::path path(target_);
    std::random_device random;
    int error = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
      std::string name = path.filename().string();
      name.insert(0, 1, '.');
      name.append(".").append(suffix).append(".tmp");
      temp_ = path.parent_path() / name;
      file_ = std::fopen(temp_.string().c_str(), "wbx");  // fails if it exists
      if (file_)
        return;
      error = errno;
      if (error != EEXIST)
        break;
    }
    throw Exception("cannot write '" + target_ + "': " + SystemError(error));
  }
  ~OutputFile() override {
    if (file_)
      std::fclose(file_);
    if (!committed_) {
      std::error_code ignored;
      fs::remove(temp_, ignored);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::string_view bytes) override {
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
      throw Exception("cannot write '" + target_ + "': " + SystemError(errno));
  }

  void Commit() {
    const int closed = std::fclose(file_);
    file_ = nullptr;
    if (closed != 0)
      throw Exception("cannot write '" + target_ + "': " + SystemError(errno));
    std::error_code error;
    fs::rename(temp_, target_, error);
    if (error)
      throw Exception("cannot write '" + target_ + "': " + error.message());
    committed_ = true;
  }

 private:
  std::string target_;
  fs::path temp_;
  std::FILE* file_ = nullptr;
  bool committed_ = false;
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

// Reads the options; returns the problem with them, or nothing.
std::optional<std::string> ParseOptions(std::span<const std::string_view> args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      return std::nullopt;
    }
    if (arg == "--gedcom") {
      o.gedcom = true;
      continue;
    }
    if (!arg.starts_with("--")) {
      if (o.mode)
        return "unexpected argument '" + std::string(arg) + "'";
      o.mode = ModeNamed(arg);
      if (!o.mode)
        return "unknown MODE '" + std::string(arg) + "' (age, birth or event)";
      continue;
    }
    // "--name VALUE" or "--name=VALUE".
    std::string_view name = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
    }
    const bool known = name == "--input" || name == "--output" || name == "--delimiter" ||
                       name == "--column" || name == "--date-separator" ||
                       name == "--short-date-format";
    if (name == "--gedcom" || name == "--help")
      return "option '" + std::string(name) + "' takes no value";
    if (!known)
      return "unknown option '" + std::string(name) + "'";
    if (!value) {
      if (i + 1 >= args.size())
        return "option '" + std::string(name) + "' needs a value";
      value = std::string(args[++i]);
    }
    if (name == "--input") {
      o.input = std::move(value);
    } else if (name == "--output") {
      o.output = std::move(value);
    } else if (name == "--date-separator") {
      o.date_separator = std::move(value);
    } else if (name == "--short-date-format") {
      o.short_date_format = std::move(value);
    } else if (name == "--delimiter") {
      if (*value == "," || *value == ";")
        o.delimiter = (*value)[0];
      else if (*value == "tab" || *value == "\t")
        o.delimiter = '\t';
      else
        return "--delimiter takes ',', 'tab' or ';', not '" + *value + "'";
    } else {  // --column FIELD=HEADER
      const auto eq = value->find('=');
      std::optional<std::size_t> column;
      if (eq != std::string::npos) {
        for (std::size_t c = 0; c < kColumnCount; ++c) {
          if (SameName(std::string_view(*value).substr(0, eq), kColumnNames[c]))
            column = c;
        }
      }
      if (!column) {
        return "--column takes FIELD=HEADER with FIELD one of birth, event, years, months, "
               "days and mode, not '" +
               *value + "'";
      }
      if (o.headers[*column])
        return "--column gives " + std::string(kColumnNames[*column]) + " twice";
      o.headers[*column] = value->substr(eq + 1);
    }
  }
  return std::nullopt;
}

std::string Fields(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
}

int Usage(std::ostream& err, std::string_view problem) {
  err << "orvane-calc batch: " << problem << "\n" << kUsage;
  return kUsageError;
}

// Where each column that the batch reads stands in the header, if anywhere.
// Returns the problem with the header, or nothing.
std::optional<std::string> MapColumns(const CsvReader& header, const Options& o,
                                      std::array<std::optional<std::size_t>, kColumnCount>& at) {
  for (std::size_t c = 0; c < kColumnCount; ++c) {
    const std::string_view name = TrimBlanks(o.headers[c] ? *o.headers[c] : kColumnNames[c]);
    for (std::size_t i = 0; i < header.FieldCount(); ++i) {
      if (!SameName(TrimBlanks(header.Field(i)), name))
        continue;
      if (at[c])
        return "the header has two columns named '" + std::string(name) + "'";
      at[c] = i;
    }
    if (!at[c] && o.headers[c])
      return "the header has no column named '" + std::string(name) + "'";
  }
  if (!o.mode && !at[kMode])
    return "no MODE given, and the header has no column named 'mode'";
  return std::nullopt;
}

}  // namespace

int RunBatch(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
             std::ostream& err, const Environment& env) {
  Options o;
  if (const auto problem = ParseOptions(args, o))
    return Usage(err, *problem);
  if (o.help) {
    out << kUsage;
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
    std::array<std::optional<std::size_t>, kColumnCount> at;
    if (const auto problem = MapColumns(reader, o, at)) {
      err << "orvane-calc batch: " << input_name << *problem << "\n";
      return kUsageError;
    }
    const std::size_t columns = reader.FieldCount();

    StreamSink stream_sink(out);
    std::optional<OutputFile> file_sink;
    if (o.output)
      file_sink.emplace(*o.output);
    ByteSink& sink = file_sink ? static_cast<ByteSink&>(*file_sink) : stream_sink;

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
            error = kBirthOnOrBeforeEvent;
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
    if (file_sink) {
      file_sink->Commit();
    } else if (!out.flush()) {
      throw Exception("cannot write the standard output");
    }
  } catch (const EInputError& e) {
    err << "orvane-calc batch: " << input_name << e.what() << "\n";
    return kUsageError;
  } catch (const Exception& e) {
    err << "orvane-calc batch: " << e.what() << "\n";
    return kUsageError;
  }
  if (failed > 0) {
    err << failed << " of " << rows << " rows failed\n";
    return kConversionError;
  }
  return kAnswered;
}

}  // namespace orvane::cli
