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

#include "cli/batch_rows.h"
#include "cli/csv.h"
#include "cli/parallel_batch.h"
#include "cli/platform.h"
#include "reckoning/exceptions.h"
#include "reckoning/update_command.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage =
    "Usage: orvane-calc batch [MODE] [--input FILE] [--output FILE]\n"
    "                         [--delimiter ,|tab|;] [--column FIELD=HEADER]...\n"
    "                         [--gedcom] [--date-separator C] [--short-date-format FORMAT]\n"
    "                         [--jobs N]\n"
    "\n"
    "Reckons every row of delimited text with a header row, each as\n"
    "\"orvane-calc MODE\" reckons its arguments. Columns named birth, event,\n"
    "years, months and days (any case) hold the texts of the fields;\n"
    "--column FIELD=HEADER takes FIELD from the column named HEADER instead.\n"
    "A field without a column, and a blank cell of a field's column, hold the\n"
    "field's start text: an empty date, or 0. MODE (age, birth or event)\n"
    "holds for every row; without it, a column named mode gives each row's\n"
    "mode. When MODE needs a date that no column gives, the batch stops at\n"
    "once.\n"
    "\n"
    "The input comes from --input or standard input: UTF-8, LF or CRLF line\n"
    "ends (lines ended by a lone CR are refused), fields quoted as in RFC 4180,\n"
    "a record at most 16 MiB long. Its delimiter (comma, tab or semicolon) is\n"
    "found from the header unless --delimiter gives it. The output goes to\n"
    "--output or standard output: a byte-order mark if the input had one, each\n"
    "row as it stands, then the columns answer and error, in the input's\n"
    "delimiter and line ends. A row that cannot be reckoned has an empty\n"
    "answer and its message under error; the batch goes on. An --output file\n"
    "appears only when it is complete. A year written as 0 to 99 is read as\n"
    "1900 to 1999; the first such rows and their count go to standard error.\n"
    "\n"
    "--jobs N reckons a regular input file on N threads (default: the\n"
    "processors available); the output is the same as with --jobs 1. Input\n"
    "from a pipe or terminal is read on one thread.\n"
    "\n"
    "--gedcom writes answers as GEDCOM values: a date as \"CAL 26 DEC 1999\",\n"
    "an age as \"40y 0m 0d\"; \"Birth On Or Before Event\" then goes to error.\n"
    "\n"
    "Exit status: 0 every row answered, 1 some rows failed (their count goes\n"
    "to standard error), 2 wrong usage, input that is not delimited text, or\n"
    "output that cannot be written.\n";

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

constexpr std::array<std::pair<std::string_view, UpdateMode>, 3> kModes = {
    {{"age", UpdateMode::kAge}, {"birth", UpdateMode::kBirth}, {"event", UpdateMode::kEvent}}};

// The MODE argument: exactly one of the names.
std::optional<UpdateMode> ModeNamed(std::string_view name) {
  for (const auto& [mode_name, mode] : kModes) {
    if (name == mode_name)
      return mode;
  }
  return std::nullopt;
}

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
  std::optional<UpdateMode> mode;
  std::optional<unsigned> jobs;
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
                       name == "--short-date-format" || name == "--jobs";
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
    } else if (name == "--jobs") {
      const Result<std::int32_t> jobs = TryStrToInt(*value);
      if (!jobs.ok() || jobs.value() < 1 ||
          value->find_first_not_of("0123456789") != std::string::npos)
        return "--jobs takes a number of threads from 1, not '" + *value + "'";
      o.jobs = static_cast<unsigned>(jobs.value());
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
  if (o.mode) {
    // A date that every row needs and no column gives would fail every row.
    const Column needed[2] = {*o.mode == UpdateMode::kEvent ? kBirth : kEvent,
                              *o.mode == UpdateMode::kAge ? kBirth : kColumnCount};
    for (const Column c : needed) {
      if (c == kColumnCount || at[c])
        continue;
      std::string present;
      for (std::size_t i = 0; i < header.FieldCount(); ++i)
        present.append(i ? ", '" : "'").append(header.Field(i)).append("'");
      return "MODE " + std::string(kModes[static_cast<std::size_t>(*o.mode) - 1].first) +
             " needs a " + std::string(kColumnNames[c]) +
             " date, and no column gives it (the header has " + present +
             "); name its column with --column " + std::string(kColumnNames[c]) + "=HEADER";
    }
  }
  return std::nullopt;
}

// The warnings about years of two digits, then the count of rows failed.
void Summarise(std::ostream& err, const RowTally& tally) {
  for (const TwoDigitYearRow& row : tally.first_two_digit) {
    err << "orvane-calc batch: line " << row.line << ": "
        << TwoDigitYearWarning(row.text, row.year).substr(std::string_view("orvane-calc: ").size())
        << "\n";
  }
  if (tally.two_digit_rows > 0) {
    err << "orvane-calc batch: warning: " << tally.two_digit_rows
        << (tally.two_digit_rows == 1 ? " row has" : " rows have")
        << " a year of two digits, read as 1900 to 1999\n";
  }
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

  RowPlan plan;
  plan.settings = FormatSettingsFor(o.date_separator, o.short_date_format, env);
  plan.empty_date = EmptyDateText(plan.settings);
  // The current year of two-number dates is that of the day the batch
  // starts, for every row and every thread.
  const FixedClock today(env.clock ? env.clock->Today() : SystemClock().Today());
  plan.today = &today;
  plan.gedcom = o.gedcom;
  plan.mode = o.mode.value_or(UpdateMode::kNone);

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
    if (const auto problem = MapColumns(reader, o, plan.at)) {
      err << "orvane-calc batch: " << input_name << *problem << "\n";
      return kUsageError;
    }
    plan.columns = reader.FieldCount();

    StreamSink stream_sink(out);
    std::optional<OutputFile> file_sink;
    if (o.output)
      file_sink.emplace(*o.output);
    ByteSink& sink = file_sink ? static_cast<ByteSink&>(*file_sink) : stream_sink;

    writer.emplace(sink, reader.Delimiter(),
                   reader.LineEnd().empty() ? std::string_view("\n") : reader.LineEnd());
    // Each row comes out as it went in, the byte-order mark too.
    if (reader.HadByteOrderMark())
      writer->Raw(kByteOrderMark);
    writer->Raw(reader.Raw());
    writer->Field("answer");
    writer->Field("error");
    writer->EndRecord();

    if (jobs > 1 && regular_file) {
      ParallelOptions parallel;
      parallel.threads = jobs;
      if (env.batch_chunk_bytes > 0) {
        parallel.chunk_bytes = env.batch_chunk_bytes;
        parallel.chunk_output_bytes = 4 * env.batch_chunk_bytes;
      }
      parallel.max_record = limits.max_record;
      ReckonRowsInParallel(source, reader.Buffered(), reader.NextLine(), reader.Delimiter(), plan,
                           sink, *writer, tally, parallel);
    } else {
      RowReckoner rows(plan);
      while (reader.Next())
        rows.Row(reader, *writer, tally);
    }
    writer->Flush();
    if (file_sink) {
      file_sink->Commit();
    } else if (!out.flush()) {
      throw Exception("cannot write the standard output");
    }
  } catch (const EInputError& e) {
    // The rows before the bad record go out, whichever way they were read.
    try {
      if (writer && !o.output)
        writer->Flush();
    } catch (const Exception&) {
    }
    Summarise(err, tally);
    err << "orvane-calc batch: " << input_name << e.what() << "\n";
    return kUsageError;
  } catch (const Exception& e) {
    err << "orvane-calc batch: " << e.what() << "\n";
    return kUsageError;
  }
  Summarise(err, tally);
  if (tally.failed > 0) {
    err << tally.failed << " of " << tally.rows << " rows failed\n";
    return kConversionError;
  }
  return kAnswered;
}

}  // namespace orvane::cli
