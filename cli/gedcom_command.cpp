// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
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
#include "cli/standard_streams.h"

#include "gedcom/annotate.h"
#include "gedcom/report.h"

namespace orvane::cli {
namespace {

// A file read with positioned reads, for the tree's reader to read on
// several threads.
class FilePieces final : public gedcom::PieceSource {
 public:
  explicit FilePieces(batch::PositionedSource& file) : file_(file) {}
  std::uint64_t Size() const override { return file_.Size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    return file_.ReadAt(offset, buffer, size);
  }

 private:
  batch::PositionedSource& file_;
};

constexpr std::string_view kUsage =
    "Usage: orvane-calc gedcom [--input FILE|-] [--output FILE|-]\n"
    "                          [--annotate OUT.ged] [--delimiter ,|tab|;] [FILE]\n"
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
    "                   before the birth or after the death, a burial before\n"
    "                   the death, a marriage after a spouse's death, a parent\n"
    "                   under 12 or dead, one's own ancestor, an age over 120,\n"
    "                   values that cannot be read or are not reckoned\n"
    "                   (French, Hebrew, BCE), a dual year read as either year\n"
    "\n"
    "The tree comes from --input, the operand FILE or standard input, in any\n"
    "of UTF-8, UTF-16, ASCII, ANSI, IBMPC and ANSEL, with CR, LF or CRLF line\n"
    "ends. The report goes to --output or standard output: UTF-8, fields\n"
    "quoted as in RFC 4180, separated by --delimiter (default comma).\n"
    "--annotate writes a copy of the tree in which each person without a birth\n"
    "date gets the birth that all their estimates share, every other line left\n"
    "as it was. Output files appear only when complete, the two together; an\n"
    "output that is the input tree, or both outputs one file, is refused before\n"
    "anything is read. Lines that cannot be read, unknown and user tags and\n"
    "missing links are passed over with a warning naming the line.\n"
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
  // The tree may be named as an operand, as --input names it.
  if (!o.help && !parsed.operands.empty()) {
    if (o.input || parsed.operands.size() > 1)
      throw UsageError("unexpected argument '" + parsed.operands[o.input ? 0 : 1] + "'");
    o.input = parsed.operands[0];
  }
  // "-" names the standard streams.
  if (o.input == "-")
    o.input.reset();
  return o;
}

}  // namespace

int RunGedcom(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
              std::ostream& err, const Environment&) {
  const Options o = ParseOptions(args);
  if (o.help) {
    out << kUsage;
    FinishStandardOutput(out);
    return kAnswered;
  }
  const std::string input_name = o.input ? *o.input : "standard input";

  // Before anything is read: no output may be the tree or the other output,
  // and each output is one that can be written (they are opened here).
  const NamedFile outputs[] = {{"--output", o.output, "the report"},
                               {"--annotate", o.annotate, "the annotated copy"}};
  RefuseSameFiles({"--input", o.input, "the input tree"}, std::span(outputs, o.annotate ? 2 : 1));
  const std::unique_ptr<OutputTarget> report_target = OpenOutput(o.output, out);
  const std::unique_ptr<OutputTarget> copy = o.annotate ? OpenOutput(o.annotate, out) : nullptr;

  // The tree is read twice for a copy: what cannot be read again (standard
  // input from a pipe) is kept for that. A file, or the standard input, is
  // opened once (batch/platform.h); input in memory (a test's) is a stream.
  std::unique_ptr<batch::InputFile> file;
  if (o.input)
    file = batch::InputFile::Open(*o.input);
  else if (&in == &StandardInput())
    file = batch::InputFile::StandardInput();
  std::optional<batch::InputStreamBuf> file_buffer;
  std::optional<std::istream> file_stream;
  std::istringstream kept;
  std::istream* source = &in;
  if (file) {
    file_buffer.emplace(*file);
    file_stream.emplace(&*file_buffer);
    source = &*file_stream;
  }
  if (o.annotate && !(file_buffer && file_buffer->Rereadable())) {
    std::ostringstream all;
    all << source->rdbuf();
    kept.str(std::move(all).str());
    source = &kept;
  }
  // What could not be read ends the form as a file error.
  const auto check_read = [&file_buffer] {
    if (file_buffer && file_buffer->Error())
      throw *file_buffer->Error();
  };
  check_read();

  // The report goes out as it is reckoned, once the input has been read
  // as a tree.
  gedcom::ReportSettings settings;
  settings.keep_rows = false;
  settings.csv_delimiter = o.delimiter;
  settings.csv = [&](std::string_view text) { report_target->Write(text); };
  // A file that can be read at any offset is read on several threads.
  batch::PositionedSource* const positioned =
      file && source == &*file_stream ? file->Positioned() : nullptr;
  std::optional<FilePieces> pieces;
  if (positioned)
    pieces.emplace(*positioned);
  const gedcom::Report report =
      pieces ? gedcom::MakeReport(*pieces, settings) : gedcom::MakeReport(*source, settings);
  check_read();
  if (source->bad()) {
    err << kProgramPrefix << input_name << ": "
        << gedcom::TreeErrorText(gedcom::TreeError::kUnreadable) << "\n";
    return kUsageError;
  }
  for (const gedcom::Warning& w : report.warnings)
    err << kProgramPrefix << input_name << ": line " << w.line << ": " << w.message << "\n";
  if (report.error != gedcom::TreeError::kNone) {
    err << kProgramPrefix << input_name << ": " << gedcom::TreeErrorText(report.error) << "\n";
    return kUsageError;
  }
  if (copy) {
    source->clear();
    source->seekg(0);
    const bool read_again = gedcom::WriteAnnotated(
        *source, [&](std::string_view bytes) { copy->Write(bytes); }, report.tree,
        report.annotations);
    check_read();
    if (!read_again)
      throw FileError(FileError::Action::kRead, o.input.value_or(""), "it cannot be read again");
  }
  // Both files or neither: the report replaces its file only once the copy
  // is written whole too.
  OutputTarget* const written[] = {report_target.get(), copy.get()};
  CommitTogether(std::span(written, copy ? 2 : 1));
  FinishStandardOutput(out);
  return kAnswered;
}

}  // namespace orvane::cli
