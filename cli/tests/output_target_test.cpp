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
    for (const auto& e : fs::directory_iterator(folder_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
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
      fs::remove(file);
      if (existed)
        std::ofstream(file, std::ios::binary) << "earlier\n";
      {
        const auto target = OpenOutput(file.string(), unused);
        target->Write("new\n");
        const std::vector<std::string> during = Entries();
        ASSERT_EQ(during.size(), existed ? 2u : 1u);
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

}  // namespace
}  // namespace orvane::cli
