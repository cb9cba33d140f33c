// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The batch on many threads against the batch on one, byte for byte: the
// output, standard error, the exit status and the output file, over inputs
// that make the guess of where a chunk's first record starts go wrong, at
// chunk sizes that put chunk edges everywhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calc_cli.h"

namespace orvane::cli {
namespace {

namespace chr = std::chrono;
namespace fs = std::filesystem;

// Runs the batch command in process through RunCalc. Batch writes the input file, makes the call
// and gathers status, streams and output file in a BatchRun. The first test takes a one-thread run
// of each input as the reference for eight threads at several chunk sizes; the second compares
// with literal text, since runs that are wrong in the same way would still agree. The day is
// fixed, so a run over midnight changes nothing, and the long inputs are sized around the 300-byte
// record limit that Batch sets.
const FixedClock kToday{chr::year{2026} / 12 / 22};

struct BatchRun {
  int status;
  std::string out, err, file;
  // Kept apart from `file`, so that an empty output file differs from none at all.
  bool file_exists;

  friend bool operator==(const BatchRun&, const BatchRun&) = default;
};

class ParallelBatch : public testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("orvane-parallel-test-" + std::to_string(random()));
    fs::create_directory(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  BatchRun Batch(std::vector<std::string> args, const std::string& input, unsigned jobs,
                 std::size_t chunk, bool to_file) {
    const fs::path in = dir_ / "in.csv", out = dir_ / "out.csv";
    std::ofstream(in, std::ios::binary) << input;
    // Runs share the folder; an output left by an earlier run would otherwise count as one made by
    // a run that was refused.
    fs::remove(out);
    args.insert(args.begin(), {"batch", "--input", in.string(), "--jobs", std::to_string(jobs)});
    if (to_file) {
      args.push_back("--output");
      args.push_back(out.string());
    }
    // The views point into `args`, so it must be complete by now: a later push_back could move the
    // strings.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream o, e;
    Environment env{[] { return RegionalKeys{}; }, &kToday};
    env.batch_chunk_bytes = chunk;
    env.batch_max_record = 300;
    // Braces evaluate from left to right, so RunCalc has finished before the streams are read and
    // the file is looked for.
    BatchRun run{RunCalc(views, o, e, env), o.str(), e.str(), "", fs::exists(out)};
    if (run.file_exists) {
      std::ifstream f(out, std::ios::binary);
      run.file.assign(std::istreambuf_iterator<char>(f), {});
    }
    return run;
  }

  fs::path dir_;
};

// `body` many times over, numbered, after `header`.
std::string Rows(const std::string& header, const std::string& body, int times) {
  std::string text = header;
  for (int i = 0; i < times; ++i)
    text += body;
  return text;
}

TEST_F(ParallelBatch, SameOutputAsOneThread) {
  // 1 + 150 + 1 + 90 + 1 = 243 bytes; with ",01/05/2000" the record has 254, under the limit of
  // 300 but longer than chunks of 1, 5 and 37.
  const std::string long_field = "\"" + std::string(150, 'q') + "\n" + std::string(90, 'r') + "\"";
  // Several failing cases put good rows first: 30 rows of 13 bytes after an 11-byte header bring
  // the bad record to offset 401, past the first 256 bytes. Text with a NUL is given its length,
  // as a string made from the literal alone would stop there.
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
  } kCases[] = {
      {"plain rows, some failing",
       {"birth"},
       Rows("name,event,years\n", "Ann,06/06/1841,40\nBob,06/31/1841,4\nCy,06/06/41,x\n", 40)},
      {"quoted line ends",
       {"birth"},
       Rows("name,event,days\n", "\"a\nb\",01/05/2000,10\n\"\n\n\",01/06/2000,1\nc,01/07/2000,2\n",
            40)},
      {"doubled quotes and inch marks",
       {"birth"},
       Rows("name,event,note\n", "\"say \"\"hi\"\"\",01/05/2000,5\"\nb,01/05/2000,\"\"\"\"\n", 50)},
      {"CRLF and a byte-order mark",
       {"birth"},
       Rows("\xEF\xBB\xBFname,event\r\n", "a,01/05/2000\r\n\"b\r\nc\",01/06/2000\r\n", 50)},
      {"blank lines", {"birth"}, Rows("\n\nevent\n", "01/05/2000\n\n\n01/06/2000\r\n\r\n", 60)},
      {"tab", {"birth"}, Rows("name\tevent\n", "a, b\t01/05/2000\n\"c\td\"\t01/06/2000\n", 50)},
      {"semicolon", {"birth"}, Rows("name;event\n", "a,b;01/05/2000\n\"c;\nd\";01/06/2000\n", 50)},
      {"a mode column",
       {},
       Rows("mode,birth,event,years\n",
            "age,03/15/1950,03/15/1990,0\nbirth,,01/05/2000,1\nEvent,03/10/1950,,40\nx,,,\n", 40)},
      {"a record longer than a chunk",
       {"birth"},
       Rows("name,event\n", long_field + ",01/05/2000\nb,01/06/2000\n", 10)},
      {"two-digit years",
       {"age"},
       Rows("birth,event\n", "01/01/01,01/01/41\n01/01/1901,1/1/2\n", 30)},
      {"GEDCOM", {"birth", "--gedcom"}, Rows("event,days\n", "01/05/2000,10\n01/05/2000,x\n", 40)},
      {"no line end at the end", {"birth"}, Rows("event\n", "01/05/2000\n", 30) + "01/06/2000"},
      {"a quote left open at the end",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + "\"b,01/05/2000\nc,01/05/2000\n"},
      {"a row with too many fields",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n\"x\ny\",01/05/2000\n", 30) + "a,b,c\n" +
           Rows("", "a,01/05/2000\n", 30)},
      {"text after a closing quote",
       {"birth"},
       Rows("name,event\n", "\"a\",01/05/2000\n", 30) + "\"a\"b,01/05/2000\n"},
      {"a NUL byte",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + std::string("a\0,1\n", 5)},
      {"a record over the limit",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + "\"" + std::string(400, 'z') + "\",1\n"},
      {"an unquoted record over the limit",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + std::string(400, 'z') + ",1\n"},
      // What a record over the limit is told is decided by its first bytes
      // up to the limit, wherever a chunk or a read block ends.
      {"a ',\"' past the limit",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + std::string(400, 'z') + ",\"x\"\n"},
      {"a NUL past the limit",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + std::string(400, 'z') +
           std::string("\0,1\n", 4)},
      {"a NUL before the limit of a long record",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 30) + std::string(100, 'z') + std::string("\0", 1) +
           std::string(400, 'z') + ",1\n"},
      {"a long record of doubled quotes",
       {"birth"},
       Rows("name,event\n", "a,01/05/2000\n", 10) + "\"" + Rows("", "\"\"", 120) +
           "\",01/05/2000\n" + Rows("", "b,01/06/2000\n", 10)},
      {"a quote that opens what a chunk took for records",
       {"birth"},
       "name,event\n\"" + Rows("", "x,01/05/2000\n", 20) + "\",01/05/2000\n" +
           Rows("", "y,01/06/2000\n", 20)},
  };
  for (const auto& c : kCases) {
    for (const bool to_file : {false, true}) {
      const BatchRun one = Batch(c.args, c.input, 1, 0, to_file);
      // With 1 byte, nearly every chunk would begin inside a record. Edges 37 bytes apart move by
      // 11 within 13-byte rows (37 - 26), so they fall at changing places.
      for (const std::size_t chunk : {1, 5, 37, 256}) {
        SCOPED_TRACE(std::string(c.name) + ", chunks of " + std::to_string(chunk) +
                     (to_file ? ", to a file" : ""));
        const BatchRun many = Batch(c.args, c.input, 8, chunk, to_file);
        EXPECT_EQ(many.status, one.status);
        EXPECT_EQ(many.out, one.out);
        EXPECT_EQ(many.err, one.err);
        EXPECT_EQ(many.file_exists, one.file_exists);
        EXPECT_EQ(many.file, one.file);
      }
    }
  }
}

// The one-thread run of the cases above is itself right: a sample of what
// the batch says about them.
TEST_F(ParallelBatch, OneThreadAnswersTheTrickyInputs) {
  const BatchRun quoted =
      Batch({"birth"}, "name,event,days\n\"a\nb\",01/05/2000,10\n", 1, 0, false);
  // The two input lines are one record and get one answer. Ten days before 5 January 2000, read
  // month first, is 26 December 1999; the error column is empty, hence the comma at the end.
  EXPECT_EQ(quoted.out,
            "name,event,days,answer,error\n\"a\nb\",01/05/2000,10,Abt 26 December 1999,\n");
  const BatchRun over =
      Batch({"birth"}, "name,event\na,01/05/2000\n" + std::string(400, 'z') + ",1\n", 8, 5, true);
  EXPECT_EQ(over.status, kUsageError);
  EXPECT_TRUE(over.err.ends_with(": line 3: the row is longer than 300 bytes\n")) << over.err;
  // The good row before it does not count: a refused batch leaves no output file, though --output
  // named one.
  EXPECT_FALSE(over.file_exists);
  // The first 300 bytes decide the message. An opening quote at the start adds the hint; a quote
  // or NUL after 400 letters lies beyond the limit and changes nothing; a NUL after 100 lies
  // inside it and is reported instead of the length.
  const struct {
    std::string tail;
    const char* err;
  } kOverTheLimit[] = {
      {"\"" + std::string(400, 'z') + "\",1\n",
       ": line 3: the row is longer than 300 bytes; does a quoted field lack its closing quote?\n"},
      {std::string(400, 'z') + ",\"x\"\n", ": line 3: the row is longer than 300 bytes\n"},
      {std::string(400, 'z') + std::string("\0,1\n", 4),
       ": line 3: the row is longer than 300 bytes\n"},
      {std::string(100, 'z') + std::string("\0", 1) + std::string(400, 'z') + ",1\n",
       ": line 3: a NUL byte: this is no text\n"},
  };
  for (const auto& c : kOverTheLimit) {
    const BatchRun run = Batch({"birth"}, "name,event\na,01/05/2000\n" + c.tail, 1, 0, false);
    EXPECT_EQ(run.status, kUsageError);
    EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
  }
}

}  // namespace
}  // namespace orvane::cli
