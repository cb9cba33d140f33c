// The POSIX side of the output file: until Commit the bytes wait in a
// temporary file that only its owner may read, whether the file is new or
// replaces one that others may read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "cli/output_target.h"

namespace orvane::cli {
namespace {

namespace fs = std::filesystem;

TEST(PosixOutputFile, WaitingBytesOnlyItsOwnerMayRead) {
  std::random_device random;
  const fs::path folder =
      fs::temp_directory_path() / ("orvane-output-posix-test-" + std::to_string(random()));
  fs::create_directory(folder);
  const fs::path file = folder / "out.csv";
  std::ostringstream unused;
  for (const bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "replacing" : "new");
    fs::remove(file);
    if (existed) {
      std::ofstream(file, std::ios::binary) << "earlier\n";
      fs::permissions(file, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    }
    const auto target = OpenOutput(file.string(), unused);
    target->Write("new\n");
    bool seen = false;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.path().filename().string().starts_with(".orvane-"))
        continue;
      seen = true;
      EXPECT_EQ(fs::status(entry.path()).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write);
    }
    EXPECT_TRUE(seen) << "no temporary file while writing";
    target->Abort();
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace orvane::cli
