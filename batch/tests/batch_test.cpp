// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The batch as a library: a request and bytes in, the output and a report of
// values out, as the page and orvane-calc batch each take it.
#include "batch/batch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reckoning/regional_settings.h"

namespace orvane::batch {
namespace {

using namespace std::string_literals;
namespace chr = std::chrono;

// Runs the batch from a request and in-memory bytes to the output bytes and a Report, and checks
// both. A case builds its request with Dmy and passes it to RunOn, which forces tiny chunks and
// collects the output in a TextSink. The cases that need a source or sink that misbehaves call
// Reckon themselves. The clock is fixed, so no expected answer depends on the day the tests run.
const FixedClock kToday{chr::year{2026} / 12 / 22};

class TextSink final : public ByteSink {
 public:
  std::string text;
  void Write(std::string_view bytes) override { text.append(bytes); }
};

// Takes `room` bytes, then fails as a full disk does.
class FullSink final : public ByteSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  void Write(std::string_view bytes) override {
    // A write is refused whole, before room_ is touched: room_ is unsigned, so subtracting a
    // larger size would wrap round to a huge room. A write that fits exactly still passes.
    if (bytes.size() > room_)
      throw FileError(FileError::Action::kWrite, "out.csv", "No space left on device");
    room_ -= bytes.size();
  }

 private:
  std::size_t room_;
};

// A source that, once read to its end, says it changed meanwhile.
class ChangingSource final : public ByteSource {
 public:
  explicit ChangingSource(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buffer, std::size_t size) override { return text_.Read(buffer, size); }
  // The bytes themselves are those of text_, so a run over this source can fail only by this
  // answer.
  bool Unchanged() override { return false; }

 private:
  TextSource text_;
};

// Builds a day-first request, so 01/05/2000 is 1 May. A mode of nullopt leaves the mode to a
// column of the input. Cases change further fields on the returned value.
Request Dmy(std::optional<Mode> mode) {
  Request r;
  r.mode = mode;
  r.settings = SettingsFromKeys({"/", "dd/MM/yyyy"});
  // The request holds only a pointer, so the clock must outlive it; kToday does, being at
  // namespace scope.
  r.clock = &kToday;
  return r;
}

struct Outcome {
  std::string out;
  Report report;
};

// Works on a copy of the request and overrides its jobs and chunk_bytes, so values a case sets
// there have no effect.
Outcome RunOn(const Request& request, std::string input, unsigned jobs = 1) {
  Request r = request;
  r.jobs = jobs;
  // A row such as 01/05/1900,01/05/2000 is 22 bytes with its line end, longer than one chunk, so
  // even these short inputs cross chunk borders.
  r.chunk_bytes = 16;
  TextSource source(std::move(input));
  TextSink sink;
  Report report = Reckon(r, source, sink);
  return {sink.text, std::move(report)};
}

TEST(BatchLibrary, ReportsRowsFailuresAndTwoDigitYearsAsValues) {
  const std::string in = "birth,event\n01/05/1900,01/05/2000\nx,01/05/2000\n01/05/41,01/05/2000\n";
  // One job and four must give the same rows in input order and the same counts.
  for (const unsigned jobs : {1u, 4u}) {
    const Outcome run = RunOn(Dmy(Mode::kAge), in, jobs);
    // A row that cannot be answered does not make the run incomplete: its message goes into the
    // error column and it is counted in failed.
    EXPECT_TRUE(run.report.Complete());
    EXPECT_EQ(run.report.rows, 3u);
    EXPECT_EQ(run.report.failed, 1u);
    EXPECT_EQ(run.report.two_digit_rows, 1u);
    ASSERT_EQ(run.report.first_two_digit.size(), 1u);
    EXPECT_EQ(run.report.first_two_digit[0].line, 4u);
    EXPECT_EQ(run.report.first_two_digit[0].year, 1941);
    EXPECT_EQ(run.out,
              "birth,event,answer,error\n"
              "01/05/1900,01/05/2000,Years 100 Months 0 Days 0,\n"
              "x,01/05/2000,,'x' is not a valid date.\n"
              "01/05/41,01/05/2000,Years 59 Months 0 Days 0,\n");
  }
}

TEST(BatchLibrary, InputErrorsAreKindsWithTheirLineAndValues) {
  const struct {
    const char* name;
    std::optional<Mode> mode;
    // A std::string rather than a char pointer, since the binary case holds NUL bytes that would
    // end a C string early.
    std::string in;
    InputProblem problem;
    std::uint64_t line;
    std::string text;  // the batch's own text
    std::string out;   // what went to the sink before it
  } kCases[] = {
      {"empty", Mode::kAge, "", InputProblem::kEmpty, 1,
       "line 1: no header row: the input is empty", ""},
      {"fields", Mode::kBirth, "event,years\n01/05/2000,3\n01/05/2000\n", InputProblem::kFieldCount,
       3, "line 3: the row has 1 field, the header 2 fields",
       "event,years,answer,error\n01/05/2000,3,Abt 01 May 1997,\n"},
      {"no mode column", std::nullopt, "birth,event\n", InputProblem::kNoModeColumn, 0,
       "no MODE given, and the header has no column named 'mode'", ""},
      {"two columns", Mode::kAge, "birth,Birth ,event\n", InputProblem::kDuplicateColumn, 0,
       "the header has two columns named 'birth'", ""},
      {"binary", Mode::kAge,
       "\x7F"
       "ELF\x02\x01\x01\0\0\r\x01\n"s,
       InputProblem::kNotText, 1, "line 1: a NUL byte: this is no text", ""},
      {"lone CR", Mode::kAge, "birth,event\r1,2\r", InputProblem::kLoneCr, 1,
       "line 1: the lines end in a lone CR (old Mac text); only LF and CRLF line ends are read",
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const Outcome run = RunOn(Dmy(c.mode), c.in);
    // ASSERT and not EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(run.report.input_error);
    EXPECT_EQ(run.report.input_error->problem, c.problem);
    EXPECT_EQ(run.report.input_error->line, c.line);
    EXPECT_EQ(InputErrorText(*run.report.input_error), c.text);
    EXPECT_EQ(run.out, c.out);
  }
}

TEST(BatchLibrary, MissingColumnsAreNamedAtOnceWithTheHeaderForAChoice) {
  Request request = Dmy(Mode::kAge);
  // Age mode needs no years column, but a header name given in the request must still be found.
  // "Age" is therefore reported in names and named_fields, while the unmatched birth and event
  // columns are listed in dates.
  request.headers[kYears] = "Age";
  const Outcome run = RunOn(request, "Name,Born,Died\n");
  ASSERT_TRUE(run.report.input_error);
  const InputError& e = *run.report.input_error;
  EXPECT_EQ(e.problem, InputProblem::kMissingColumns);
  EXPECT_EQ(e.names, std::vector<std::string>{"Age"});
  EXPECT_EQ(e.named_fields, std::vector<Column>{kYears});
  EXPECT_EQ(e.dates, (std::vector<Column>{kBirth, kEvent}));
  EXPECT_EQ(e.mode, Mode::kAge);
  EXPECT_EQ(e.header, (std::vector<std::string>{"Name", "Born", "Died"}));
  EXPECT_EQ(e.header_size, 3u);
  // Not even the output's header row is written when columns are missing.
  EXPECT_EQ(run.out, "");
}

TEST(BatchLibrary, TheModeColumnFirstAndTheModeOtherwise) {
  Request request = Dmy(Mode::kBirth);
  request.mode_column_first = true;
  // A mode column gives each row's mode; the request's mode is not needed.
  EXPECT_EQ(RunOn(request, "mode,birth,event,years\nage,01/05/1900,01/05/2000,0\n").out,
            "mode,birth,event,years,answer,error\n"
            "age,01/05/1900,01/05/2000,0,Years 100 Months 0 Days 0,\n");
  // Without one, the request's mode holds for every row.
  EXPECT_EQ(RunOn(request, "event,years\n01/05/2000,3\n").out,
            "event,years,answer,error\n01/05/2000,3,Abt 01 May 1997,\n");
  // Without the choice, the mode given holds, mode column or not.
  request.mode_column_first = false;
  // The cell "age" is only copied through here: 1 May 2000 less 3 years gives 1 May 1997, which is
  // the birth mode's answer.
  EXPECT_EQ(RunOn(request, "mode,event,years\nage,01/05/2000,3\n").out,
            "mode,event,years,answer,error\nage,01/05/2000,3,Abt 01 May 1997,\n");
}

TEST(BatchLibrary, Utf16WithItsMarkIsReadAndWrittenAsUtf8) {
  const std::string text = "event\tyears\n01/05/2000\t3\n";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (const char c : text) {
    // Each character becomes two bytes, low byte first here and high byte first below. A zero high
    // byte is right only because the text is ASCII.
    le += {c, '\0'};
    be += {'\0', c};
  }
  for (const auto& [input, encoding] :
       {std::pair{le, Encoding::kUtf16Le}, std::pair{be, Encoding::kUtf16Be}}) {
    const Outcome run = RunOn(Dmy(Mode::kBirth), input, 4);
    EXPECT_TRUE(run.report.Complete());
    EXPECT_EQ(run.report.encoding, encoding);
    EXPECT_EQ(run.report.delimiter, '\t');
    EXPECT_EQ(run.out,
              "\xEF\xBB\xBF"
              "event\tyears\tanswer\terror\n01/05/2000\t3\tAbt 01 May 1997\t\n");
  }
}

TEST(BatchLibrary, BlankLinesBeforeTheHeaderAreNoRecordHoweverMany) {
  Request request = Dmy(Mode::kBirth);
  // The 1000 blank lines far exceed this limit, so the run would stop at them if they counted as
  // part of a record.
  request.max_record = 64;
  const std::string blank(1000, '\n');
  const Outcome run = RunOn(request, blank + "event,years\n01/05/2000,3\n01/05/2000\n");
  ASSERT_TRUE(run.report.input_error);
  EXPECT_EQ(run.report.input_error->problem, InputProblem::kFieldCount);
  EXPECT_EQ(run.report.input_error->line, 1003u);
  EXPECT_EQ(run.report.rows, 1u);
}

TEST(BatchLibrary, AnInputThatChangedCountsForNothing) {
  ChangingSource source("event,years\n01/05/2000,3\n");
  TextSink sink;
  // The rows are well formed, so the source's answer alone makes this an input error.
  const Report report = Reckon(Dmy(Mode::kBirth), source, sink);
  ASSERT_TRUE(report.input_error);
  EXPECT_EQ(report.input_error->problem, InputProblem::kChanged);
  EXPECT_EQ(InputErrorText(*report.input_error), "the input changed while it was read");
  EXPECT_FALSE(report.Complete());
}

TEST(BatchLibrary, AnInputErrorAndTheWriteErrorBesideIt) {
  TextSource source("event,years\n01/05/2000,3\n\"x\n");
  // The output header, event,years,answer,error with its line end, is 25 bytes, so a write that
  // holds it does not fit.
  FullSink sink(10);
  const Report report = Reckon(Dmy(Mode::kBirth), source, sink);
  ASSERT_TRUE(report.input_error);
  EXPECT_EQ(report.input_error->problem, InputProblem::kNoClosingQuote);
  // The unclosed quote and the full disk are reported side by side; neither hides the other, and
  // neither counts as a read error.
  ASSERT_TRUE(report.write_error);
  EXPECT_STREQ(report.write_error->what(), "cannot write 'out.csv': No space left on device");
  EXPECT_FALSE(report.read_error);
}

}  // namespace
}  // namespace orvane::batch
