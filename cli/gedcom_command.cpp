#include "cli/gedcom_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>

#include "gedcom/annotate.h"
#include "gedcom/reckon.h"
#include "gedcom/tree.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kWritten = 0;
constexpr int kFailed = 2;

constexpr std::string_view kUsage =
    "Usage: orvane-calc gedcom [--input FILE|-] [--output FILE|-] [--annotate OUT.ged]\n"
    "                          [--delimiter ,|tab|;]\n"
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

int Usage(std::ostream& err, std::string_view problem) {
  err << "orvane-calc gedcom: " << problem << "\n" << kUsage;
  return kFailed;
}

// A file written under a temporary name beside it and renamed into place by
// `Commit`; removed if never committed.
class OutputFile {
 public:
  explicit OutputFile(std::string target) : target_(std::move(target)) {}
  ~OutputFile() {
    if (file_.is_open())
      file_.close();
    if (!temp_.empty() && !committed_) {
      std::error_code ignored;
      fs::remove(temp_, ignored);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // The stream to write to; nullptr with `error` set when it cannot be made.
  std::ostream* Open(std::string& error) {
    fs::path path(target_);
    std::error_code status_error;
    const fs::file_status status = fs::status(path, status_error);
    // Through a symbolic link (/dev/stdout to a file) the file itself is
    // replaced, never the link.
    if (fs::is_symlink(fs::symlink_status(path, status_error)) && fs::is_regular_file(status)) {
      path = fs::canonical(path, status_error);
      if (status_error) {
        error = "cannot write '" + target_ + "': " + status_error.message();
        return nullptr;
      }
    }
    final_ = path;
    if (fs::exists(status) && !fs::is_regular_file(status)) {
      // A device or a pipe (/dev/stdout): written as it goes, nothing to rename.
      file_.open(path, std::ios::binary | std::ios::out);
      if (file_.is_open()) {
        direct_ = true;
        return &file_;
      }
      error = "cannot write '" + target_ + "': " + std::strerror(errno);
      return nullptr;
    }
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
      fs::path name = path.parent_path() / ("." + path.filename().string() + "." + suffix + ".tmp");
      std::error_code ec;
      if (fs::exists(name, ec))
        continue;
      file_.open(name, std::ios::binary | std::ios::out | std::ios::trunc);
      if (file_.is_open()) {
        temp_ = name;
        return &file_;
      }
      break;
    }
    error = "cannot write '" + target_ + "': " + std::strerror(errno);
    return nullptr;
  }

  bool Commit(std::string& error) {
    file_.flush();
    const bool good = file_.good();
    file_.close();
    if (!good || file_.fail()) {
      error = "cannot write '" + target_ + "'";
      return false;
    }
    if (direct_) {
      committed_ = true;
      return true;
    }
    std::error_code ec;
    fs::rename(temp_, final_, ec);
    if (ec) {
      error = "cannot write '" + target_ + "': " + ec.message();
      return false;
    }
    committed_ = true;
    return true;
  }

 private:
  std::string target_;
  fs::path final_;  // the file that `target_` names
  fs::path temp_;
  std::ofstream file_;
  bool direct_ = false;
  bool committed_ = false;
};

// A report row as a record of delimited text: fields quoted as RFC 4180
// has it when they hold the delimiter, a quote or a line end.
void AppendRecord(const gedcom::ReportRow& r, char delimiter, std::string& out) {
  const std::string_view fields[] = {r.id,  r.name,         r.event,           r.date,
                                     r.age, r.age_reckoned, r.birth_estimated, r.problem};
  bool first = true;
  for (const std::string_view value : fields) {
    if (!first)
      out += delimiter;
    first = false;
    bool quote = false;
    for (const char c : value)
      quote |= c == delimiter || c == '"' || c == '\r' || c == '\n';
    if (!quote) {
      out += value;
      continue;
    }
    out += '"';
    for (const char c : value) {
      if (c == '"')
        out += '"';
      out += c;
    }
    out += '"';
  }
  out += '\n';
}

struct Options {
  std::optional<std::string> input, output, annotate;
  char delimiter = ',';
  bool help = false;
};

std::optional<std::string> ParseOptions(std::span<const std::string_view> args, Options& o) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      o.help = true;
      continue;
    }
    if (!arg.starts_with("--"))
      return "unexpected argument '" + std::string(arg) + "'";
    std::string_view name = arg;
    std::optional<std::string> value;
    if (const auto eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      value = std::string(arg.substr(eq + 1));
    }
    if (name != "--input" && name != "--output" && name != "--annotate" && name != "--delimiter")
      return "unknown option '" + std::string(name) + "'";
    if (!value) {
      if (i + 1 >= args.size())
        return "option '" + std::string(name) + "' needs a value";
      value = std::string(args[++i]);
    }
    if (value->empty())
      return "option '" + std::string(name) + "' needs a value";
    if (name == "--input") {
      o.input = *value;
    } else if (name == "--output") {
      o.output = *value;
    } else if (name == "--annotate") {
      if (*value == "-")
        return "--annotate needs a file name";
      o.annotate = *value;
    } else if (*value == "," || *value == ";") {
      o.delimiter = (*value)[0];
    } else if (*value == "tab" || *value == "\t") {
      o.delimiter = '\t';
    } else {
      return "--delimiter takes ',', 'tab' or ';', not '" + *value + "'";
    }
  }
  return std::nullopt;
}

}  // namespace

int RunGedcom(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
              std::ostream& err) {
  Options o;
  if (const auto problem = ParseOptions(args, o))
    return Usage(err, *problem);
  if (o.help) {
    out << kUsage;
    return kWritten;
  }
  const bool from_stdin = !o.input || *o.input == "-";
  const std::string input_name = from_stdin ? "standard input" : *o.input;

  // The tree is read twice for a copy; standard input is kept for that.
  std::ifstream file;
  std::istringstream kept;
  std::istream* source = &in;
  if (!from_stdin) {
    file.open(*o.input, std::ios::binary);
    if (!file.is_open()) {
      err << "orvane-calc gedcom: cannot read '" << *o.input << "': " << std::strerror(errno)
          << "\n";
      return kFailed;
    }
    source = &file;
  } else if (o.annotate) {
    std::ostringstream all;
    all << in.rdbuf();
    kept.str(std::move(all).str());
    source = &kept;
  }

  const gedcom::Warn warn = [&](std::uint64_t line, std::string_view message) {
    err << "orvane-calc gedcom: " << input_name << ": line " << line << ": " << message << "\n";
  };
  gedcom::ReadResult read = gedcom::ReadTree(*source, warn);
  if (!read.tree) {
    err << "orvane-calc gedcom: " << input_name << ": " << read.error << "\n";
    return kFailed;
  }
  const gedcom::Tree& tree = *read.tree;

  std::string error;
  std::optional<OutputFile> report_file;
  std::ostream* report = &out;
  if (o.output && *o.output != "-") {
    report_file.emplace(*o.output);
    report = report_file->Open(error);
    if (!report) {
      err << "orvane-calc gedcom: " << error << "\n";
      return kFailed;
    }
  }
  std::string header;
  for (const std::string_view column : gedcom::kColumns)
    header.append(header.empty() ? "" : std::string(1, o.delimiter)).append(column);
  header += '\n';
  report->write(header.data(), static_cast<std::streamsize>(header.size()));
  const std::vector<gedcom::Annotation> annotations = gedcom::ReckonTree(
      tree,
      [&](const gedcom::ReportRow& r, std::string& text) { AppendRecord(r, o.delimiter, text); },
      [&](std::string_view text) {
        report->write(text.data(), static_cast<std::streamsize>(text.size()));
      });

  if (o.annotate) {
    OutputFile copy(*o.annotate);
    std::ostream* copy_out = copy.Open(error);
    if (!copy_out) {
      err << "orvane-calc gedcom: " << error << "\n";
      return kFailed;
    }
    source->clear();
    source->seekg(0);
    if (!gedcom::WriteAnnotated(*source, *copy_out, tree, annotations)) {
      err << "orvane-calc gedcom: cannot read '" << input_name << "' again\n";
      return kFailed;
    }
    if (!copy.Commit(error)) {
      err << "orvane-calc gedcom: " << error << "\n";
      return kFailed;
    }
  }
  if (report_file) {
    if (!report_file->Commit(error)) {
      err << "orvane-calc gedcom: " << error << "\n";
      return kFailed;
    }
  } else if (!out.flush()) {
    err << "orvane-calc gedcom: cannot write the standard output\n";
    return kFailed;
  }
  return kWritten;
}

}  // namespace orvane::cli
