#include "cli/gedcom_command.h"

#include <array>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "batch/input_stream.h"
#include "batch/platform.h"
#include "cli/errors.h"
#include "cli/options.h"
#include "cli/output_target.h"

#include "gedcom/report.h"

namespace orvane::cli {
namespace {

constexpr std::string_view kUsage =
    "Usage: orvane-calc gedcom [--input FILE|-] [--output FILE|-]\n"
    "                          [--annotate OUT.ged] [--delimiter ,|tab|;]\n"
    "\n"
    "Reckons every person of a GEDCOM family tree (5.5, 5.5.1 or 7.0) with the\n"
    "three reckonings of the window, and writes one row for each event of a\n"
    "person that has a date or an age, the family events of the families they\n"
    "are a spouse in included. The columns:\n"
    "  id, name         the person's cross-reference (I1) and first name\n"
    "  event, date, age the tag (BURI, MARR, ...) and the values as written\n"
    "  age_reckoned     the age at the event from the birth date, as Age at\n"
    "                   Event reckons it (\"40y 0m 0d\"; for dates not to the\n"
    "                   day \"39y 0m 1d to 40y 11m 30d\")\n"
    "  birth_estimated  the birth from the date and the AGE, as Birth Date\n"
    "                   reckons it (\"CAL 6 JUN 1801\", \"BET 7 JUN 1800 AND\n"
    "                   6 JUN 1801\", AFT for \"<\", CHILD and INFANT, BEF for \">\")\n"
    "  problem          what disagrees: the age and the birth date, an event\n"
    "                   before the birth, a burial before the death, a parent\n"
    "                   under 12 or dead, an age over 120, values that cannot\n"
    "                   be read or are not reckoned (French, Hebrew, BCE)\n"
    "\n"
    "The tree comes from --input or standard input, in any of UTF-8, UTF-16,\n"
    "ASCII, ANSI, IBMPC and ANSEL, with CR, LF or CRLF line ends. The report\n"
    "goes to --output or standard output: UTF-8, fields quoted as in RFC 4180,\n"
    "separated by --delimiter (default comma). --annotate writes a copy of the\n"
    "tree in which each person without a birth date gets the birth that all\n"
    "their estimates share, every other line left as it was. Output files\n"
    "appear only when complete. Lines that cannot be read, unknown and user\n"
    "tags and missing links are passed over with a warning naming the line.\n"
    "\n"
    "Exit status: 0 the report was written, 2 wrong usage, input that cannot\n"
    "be read or is not GEDCOM, or output that cannot be written.\n";

enum GedcomOption : std::size_t {
  kInputOption,
  kOutputOption,
  kAnnotateOption,
  kDelimiterOption,
  kHelpOption,
};
constexpr std::array<OptionSpec, 5> kGedcomOptions = {{
    {"input", true},
    {"output", true},
    {"annotate", true},
    {"delimiter", true},
    {"help", false, 'h'},
}};

struct Options {
  std::optional<std::string> input, output, annotate;
  char delimiter = ',';
  bool help = false;
};

// Reads the options; throws UsageError for wrong ones.
Options ParseOptions(std::span<const std::string_view> args) {
  const ParsedArguments parsed = ParseArguments(args, kGedcomOptions);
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
      case kAnnotateOption:
        if (value.empty() || value == "-")
          throw UsageError("--annotate takes the name of a file, not '" + value + "'");
        o.annotate = value;
        break;
      case kDelimiterOption:
        if (value == "," || value == ";")
          o.delimiter = value[0];
        else if (value == "tab" || value == "\t")
          o.delimiter = '\t';
        else
          throw UsageError("--delimiter takes ',', 'tab' or ';', not '" + value + "'");
        break;
      case kHelpOption:
        o.help = true;
        break;
    }
  }
  if (!o.help && !parsed.operands.empty())
    throw UsageError("unexpected argument '" + parsed.operands[0] + "'");
  // "-" names the standard streams.
  if (o.input == "-")
    o.input.reset();
  return o;
}

}  // namespace

int RunGedcom(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
              std::ostream& err, const Environment& env) {
  const Options o = ParseOptions(args);
  if (o.help) {
    out << kUsage;
    FinishStandardOutput(out);
    return kAnswered;
  }
  const std::string input_name = o.input ? *o.input : "standard input";

  // The whole tree in memory: the report views its bytes, and the copy is
  // made from them. A file, or the standard input, is opened once
  // (batch/platform.h); input in memory (a test's) is a stream.
  std::unique_ptr<batch::InputFile> file;
  if (o.input || !env.input)
    file = o.input ? batch::InputFile::Open(*o.input) : batch::InputFile::StandardInput();
  std::optional<batch::InputStreamBuf> file_buffer;
  std::optional<std::istream> file_stream;
  std::istream* source = &in;
  if (file) {
    file_buffer.emplace(*file);
    file_stream.emplace(&*file_buffer);
    source = &*file_stream;
  }
  std::string bytes;
  {
    std::ostringstream all;
    all << source->rdbuf();
    bytes = std::move(all).str();
  }
  // What could not be read ends the form as a file error.
  const auto check_read = [&file_buffer] {
    if (file_buffer && file_buffer->Error())
      throw *file_buffer->Error();
  };
  check_read();
  if (source->bad()) {
    err << kProgramPrefix << input_name << ": "
        << gedcom::TreeErrorText(gedcom::TreeError::kUnreadable) << "\n";
    return kUsageError;
  }

  // The report goes out as it is reckoned; its file is opened once the
  // input has been read as a tree.
  std::unique_ptr<OutputTarget> report_target;
  gedcom::ReportSettings settings;
  settings.keep_rows = false;
  settings.csv_delimiter = o.delimiter;
  settings.csv = [&](std::string_view text) {
    if (!report_target)
      report_target = OpenOutput(o.output, out);
    report_target->Write(text);
  };
  const gedcom::Report report = gedcom::MakeReport(bytes, settings);
  for (const gedcom::Warning& w : report.warnings)
    err << kProgramPrefix << input_name << ": line " << w.line << ": " << w.message << "\n";
  if (report.error != gedcom::TreeError::kNone) {
    err << kProgramPrefix << input_name << ": " << gedcom::TreeErrorText(report.error) << "\n";
    return kUsageError;
  }
  report_target->Commit();
  report_target.reset();
  // The copy once the report is in place: an output target has one
  // temporary file at a time.
  if (o.annotate) {
    const std::unique_ptr<OutputTarget> copy = OpenOutput(o.annotate, out);
    gedcom::WriteAnnotatedCopy(bytes, report, [&](std::string_view b) { copy->Write(b); });
    copy->Commit();
  }
  FinishStandardOutput(out);
  return kAnswered;
}

}  // namespace orvane::cli
