// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "cli/output_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/errors.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

// Checks how outputs are opened, written, committed and refused by looking at a real folder on
// disk. GoogleTest builds a new fixture object for each test, so a test has its own randomly named
// folder, and the destructor removes it with whatever is left inside. Entries shows which files
// exist and Read what they hold: a temporary file left behind shows in the first, a wrongly
// replaced file in the second. The scope of a target matters, as an output can be given up simply
// by being destroyed.
class OutputTargetTest : public ::testing::Test {
 protected:
  OutputTargetTest() {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("orvane-output-test-" + std::to_string(random()));
    fs::create_directory(folder_);
  }
  ~OutputTargetTest() override { fs::remove_all(folder_); }

  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    // The iterator gives names in no fixed order and does not enter subfolders; the sort below
    // lets callers compare against a literal list.
    for (const auto& e : fs::directory_iterator(folder_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path folder_;
};

TEST_F(OutputTargetTest, StandardOutputForNoNameAndDash) {
  for (const std::optional<std::string>& name :
       {std::optional<std::string>(), std::optional<std::string>("-")}) {
    std::ostringstream out;
    const auto target = OpenOutput(name, out);
    target->Write("a,b\n");
    target->Commit();
    EXPECT_EQ(out.str(), "a,b\n");
  }
  EXPECT_TRUE(Entries().empty());
}

// A file, new or replaced, appears only on Commit; until then the earlier
// one stays. (That only its owner may read the waiting bytes is POSIX's:
// output_file_posix_test.cpp.)
TEST_F(OutputTargetTest, FileAppearsOnlyOnCommit) {
  const fs::path file = folder_ / "out.csv";
  std::ostringstream unused;
  for (const bool existed : {false, true}) {
    for (const bool commit : {false, true}) {
      SCOPED_TRACE(std::string(existed ? "replacing" : "new") +
                   (commit ? ", committed" : ", given up"));
      // No error when the file is absent. It makes each pass independent of what the one before
      // committed.
      fs::remove(file);
      if (existed)
        std::ofstream(file, std::ios::binary) << "earlier\n";
      {
        // The inner braces end the target's life before the checks below: without Commit, its
        // destruction alone is what gives the output up.
        const auto target = OpenOutput(file.string(), unused);
        target->Write("new\n");
        const std::vector<std::string> during = Entries();
        // The temporary file, plus the earlier out.csv when there is one. Fatal, because the next
        // line indexes the list.
        ASSERT_EQ(during.size(), existed ? 2u : 1u);
        // '.' sorts before 'o', so the temporary name comes ahead of out.csv.
        const std::string temp = during[0];
        EXPECT_TRUE(temp.starts_with(".orvane-")) << temp;
        if (existed) {
          EXPECT_EQ(Read(file), "earlier\n");
        }
        if (commit)
          target->Commit();
      }
      if (commit) {
        EXPECT_EQ(Read(file), "new\n");
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
      } else if (existed) {
        EXPECT_EQ(Read(file), "earlier\n");
        EXPECT_EQ(Entries(), std::vector<std::string>{"out.csv"});
      } else {
        EXPECT_TRUE(Entries().empty());
      }
    }
  }
}

// Each name is refused by OpenOutput itself, before anything is written: an empty name, a file in
// a folder that does not exist, and a name that is a folder.
TEST_F(OutputTargetTest, RefusalsNameTheOutput) {
  std::ostringstream unused;
  const struct {
    std::string name, message;
  } kCases[] = {
      {"", "cannot write '': No such file or directory"},
      {(folder_ / "missing" / "out.csv").string(), "cannot write '" +
                                                       (folder_ / "missing" / "out.csv").string() +
                                                       "': No such file or directory"},
      {folder_.string(), "cannot write '" + folder_.string() + "': Is a directory"},
  };
  for (const auto& c : kCases) {
    try {
      OpenOutput(c.name, unused);
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_TRUE(Entries().empty());
}

// An output that fails when it is completed, as a full disk or a lost
// connection would at the end.
class FailsOnComplete final : public OutputTarget {
 public:
  void Write(std::string_view) override {}
  void Complete() override { throw FileError("cannot write 'second': No space left on device"); }
  // Fails like Complete, so the error arises whichever of the two a caller reaches first.
  void Commit() override { Complete(); }
  bool Direct() const override { return false; }
  void Abort() noexcept override { aborted = true; }
  bool aborted = false;
};

// Outputs committed together: when one of them cannot be completed, none
// replaces its file, whichever comes first, and no temporary file stays.
TEST_F(OutputTargetTest, CommittedTogetherOrNotAtAll) {
  const fs::path file = folder_ / "report.csv";
  std::ostringstream unused;
  // With the failing output second, the report may be whole already when the error comes; with it
  // first, the report has not had its turn.
  for (const bool failing_first : {false, true}) {
    SCOPED_TRACE(failing_first ? "the failing output first" : "the failing output second");
    std::ofstream(file, std::ios::binary) << "earlier\n";
    const auto report = OpenOutput(file.string(), unused);
    report->Write("new\n");
    FailsOnComplete failing;
    std::vector<OutputTarget*> outputs = {report.get(), &failing};
    if (failing_first)
      std::swap(outputs[0], outputs[1]);
    EXPECT_THROW(CommitTogether(outputs), FileError);
    EXPECT_TRUE(failing.aborted);
    EXPECT_EQ(Read(file), "earlier\n");
    // Checked while `report` still exists, so its temporary file must have been removed by
    // CommitTogether and not by the destructor.
    EXPECT_EQ(Entries(), std::vector<std::string>{"report.csv"});
  }
  // Both whole: both in place.
  const fs::path copy = folder_ / "copy.ged";
  const auto report = OpenOutput(file.string(), unused);
  const auto annotated = OpenOutput(copy.string(), unused);
  report->Write("report\n");
  annotated->Write("copy\n");
  OutputTarget* const both[] = {report.get(), annotated.get()};
  CommitTogether(both);
  EXPECT_EQ(Read(file), "report\n");
  EXPECT_EQ(Read(copy), "copy\n");
  // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(Entries(), (std::vector<std::string>{"copy.ged", "report.csv"}));
}

// The names that lead to one file, as every system can tell them (links
// and hard links are POSIX's: output_file_posix_test.cpp).
TEST_F(OutputTargetTest, RefusesAnOutputThatIsTheInputOrTheOtherOutput) {
  const std::string tree = (folder_ / "my.ged").string();
  std::ofstream(tree, std::ios::binary) << "0 HEAD\n0 TRLR\n";
  fs::create_directory(folder_ / "sub");
  const std::string f = folder_.string();
  const std::string around = (folder_ / "sub" / ".." / "my.ged").string();
  const std::string is_input = " is the input tree '" + tree +
                               "': writing the report there would overwrite it; name another file";
  // An empty message means the pair is accepted. r.csv is never created, so its two spellings must
  // be matched without a file to look at; sub/my.ged shares only its last part with the tree and
  // passes. Messages quote names as given, not simplified.
  const struct {
    std::string output;
    std::optional<std::string> annotate;
    std::string message;
  } kCases[] = {
      {tree, std::nullopt, "--output '" + tree + "'" + is_input},
      {around, std::nullopt, "--output '" + around + "'" + is_input},
      {(folder_ / "r.csv").string(), (folder_ / "sub" / ".." / "r.csv").string(),
       "--output '" + (folder_ / "r.csv").string() + "' and --annotate '" +
           (folder_ / "sub" / ".." / "r.csv").string() +
           "' are the same file: the report and the annotated copy need a file each"},
      {(folder_ / "r.csv").string(), (folder_ / "copy.ged").string(), ""},
      {(folder_ / "sub" / "my.ged").string(), (folder_ / "copy.ged").string(), ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.output);
    std::vector<NamedFile> outputs = {{"--output", c.output, "the report"}};
    if (c.annotate)
      outputs.push_back({"--annotate", c.annotate, "the annotated copy"});
    try {
      RefuseSameFiles({"--input", tree, "the input tree"}, outputs);
      // Reached when nothing was refused, which fails the cases that expect a message.
      EXPECT_EQ(c.message, "");
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_EQ(Entries(), (std::vector<std::string>{"my.ged", "sub"}));
}

}  // namespace
}  // namespace orvane::cli
