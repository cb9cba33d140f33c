// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The POSIX side of the output file: until Commit the bytes wait in a
// temporary file that only its owner may read, whether the file is new or
// replaces one that others may read; the process's own descriptors are
// written in place under any of their names; links and hard links are seen
// through when an output would be the input.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "cli/errors.h"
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

class PosixOutputNames : public ::testing::Test {
 protected:
  PosixOutputNames() {
    std::random_device random;
    folder_ = fs::temp_directory_path() / ("orvane-output-names-" + std::to_string(random()));
    fs::create_directory(folder_);
  }
  ~PosixOutputNames() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool NoTemporaryFile() const {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with(".orvane-"))
        return false;
    }
    return true;
  }

  fs::path folder_;
};

// Every name of a descriptor of the process writes through it where it
// stands: appended to a file opened for appending, after what was written
// through it before otherwise, into a file that was deleted, and the
// descriptor stays open. Standard output goes to the stream "-" writes to.
TEST_F(PosixOutputNames, OwnDescriptorsAreWrittenInPlace) {
  const fs::path file = folder_ / "log.txt";
  const std::string pid = std::to_string(getpid());
  const std::string tid = std::to_string(syscall(SYS_gettid));
  const fs::path link = folder_ / "link";
  for (const bool append : {true, false}) {
    for (const bool deleted : {false, true}) {
      std::ofstream(file, std::ios::binary) << "earlier\n";
      const int fd = open(file.c_str(), O_WRONLY | (append ? O_APPEND : 0));
      ASSERT_GE(fd, 0);
      if (!append) {
        ASSERT_EQ(lseek(fd, 0, SEEK_END), 8);
      }
      // Read back through a descriptor of its own once it is deleted.
      const int reader = open(file.c_str(), O_RDONLY);
      ASSERT_GE(reader, 0);
      if (deleted)
        fs::remove(file);
      const std::string n = std::to_string(fd);
      fs::remove(link);
      fs::create_symlink("/dev/fd/" + n, link);
      const std::string names[] = {"/dev/fd/" + n,
                                   "/proc/self/fd/" + n,
                                   "/proc/" + pid + "/fd/" + n,
                                   "/proc/thread-self/fd/" + n,
                                   "/proc/" + pid + "/task/" + tid + "/fd/" + n,
                                   "/dev/./fd/" + n,
                                   link.string()};
      std::string want = "earlier\n";
      std::ostringstream unused;
      for (const std::string& name : names) {
        SCOPED_TRACE(name + (append ? ", appending" : ", at its offset") +
                     (deleted ? ", deleted" : ""));
        const auto target = OpenOutput(name, unused);
        EXPECT_TRUE(target->Direct());
        target->Write(name + "\n");
        target->Commit();
        want += name + "\n";
        EXPECT_NE(fcntl(fd, F_GETFD), -1) << "the descriptor was closed";
      }
      EXPECT_EQ(unused.str(), "");
      std::string got(want.size() + 1, '\0');
      ASSERT_EQ(pread(reader, got.data(), got.size(), 0), static_cast<ssize_t>(want.size()));
      got.resize(want.size());
      EXPECT_EQ(got, want);
      EXPECT_EQ(fs::exists(file), !deleted);
      close(reader);
      close(fd);
    }
  }
  // Standard output and a link to it.
  fs::remove(link);
  fs::create_symlink("/dev/stdout", link);
  for (const std::string name : {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1", link.c_str()}) {
    SCOPED_TRACE(name);
    std::ostringstream out;
    const auto target = OpenOutput(name, out);
    target->Write("row\n");
    target->Commit();
    EXPECT_EQ(out.str(), "row\n");
  }
  fs::remove(link);
  EXPECT_TRUE(NoTemporaryFile());
}

// A descriptor that is closed or open only for reading is no output, said
// before anything is written. Another process's descriptors are its files.
TEST_F(PosixOutputNames, DescriptorsThatCannotBeWritten) {
  const fs::path file = folder_ / "in.txt";
  std::ofstream(file, std::ios::binary) << "input\n";
  const int read_only = open(file.c_str(), O_RDONLY);
  ASSERT_GE(read_only, 0);
  const int closed = dup(read_only);
  close(closed);
  std::ostringstream unused;
  for (const int fd : {read_only, closed}) {
    const std::string name = "/dev/fd/" + std::to_string(fd);
    try {
      OpenOutput(name, unused);
      ADD_FAILURE() << "no error for " << name;
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), "cannot write '" + name + "': Bad file descriptor");
    }
  }
  close(read_only);
  EXPECT_EQ(Read(file), "input\n");
}

// An output is refused when it is the input or the other output by any
// name: the same path, a relative one, a symbolic link, a hard link, a
// descriptor of the same file; a new file named twice too.
TEST_F(PosixOutputNames, SameFileByAnyName) {
  const fs::path tree = folder_ / "my.ged";
  std::ofstream(tree, std::ios::binary) << "0 HEAD\n0 TRLR\n";
  fs::create_symlink("my.ged", folder_ / "link.ged");
  fs::create_hard_link(tree, folder_ / "hard.ged");
  fs::create_directory(folder_ / "sub");
  fs::create_symlink("../new.csv", folder_ / "sub" / "to-new.csv");
  const int fd = open(tree.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string in = tree.string();
  const std::string f = folder_.string();
  const auto check = [&](const std::optional<std::string>& input, const std::string& output,
                         const std::optional<std::string>& annotate, const std::string& message) {
    SCOPED_TRACE(output + " / " + annotate.value_or("none"));
    std::vector<NamedFile> outputs = {{"--output", output, "the report"}};
    if (annotate)
      outputs.push_back({"--annotate", annotate, "the annotated copy"});
    try {
      RefuseSameFiles({"--input", input, "the input tree"}, outputs);
      EXPECT_EQ(message, "");
    } catch (const FileError& e) {
      EXPECT_EQ(e.what(), message);
    }
  };
  const std::string is_input = " is the input tree '" + in +
                               "': writing the report there would "
                               "overwrite it; name another file";
  check(in, in, std::nullopt, "--output '" + in + "'" + is_input);
  check(in, f + "/sub/../my.ged", std::nullopt, "--output '" + f + "/sub/../my.ged'" + is_input);
  check(in, f + "/link.ged", std::nullopt, "--output '" + f + "/link.ged'" + is_input);
  check(in, f + "/hard.ged", std::nullopt, "--output '" + f + "/hard.ged'" + is_input);
  check(in, "/dev/fd/" + std::to_string(fd), std::nullopt,
        "--output '/dev/fd/" + std::to_string(fd) + "'" + is_input);
  check(in, f + "/r.csv", f + "/hard.ged",
        "--annotate '" + f + "/hard.ged' is the input tree '" + in +
            "': writing the annotated copy there would overwrite it; name another file");
  const std::string same = " are the same file: the report and the annotated copy need a file each";
  check(in, f + "/new.csv", f + "/sub/../new.csv",
        "--output '" + f + "/new.csv' and --annotate '" + f + "/sub/../new.csv'" + same);
  check(in, f + "/sub/to-new.csv", f + "/new.csv",
        "--output '" + f + "/sub/to-new.csv' and --annotate '" + f + "/new.csv'" + same);
  check(in, f + "/link.ged", f + "/link.ged", "--output '" + f + "/link.ged'" + is_input);
  // Files of their own, and devices, which may take both outputs.
  check(in, f + "/r.csv", f + "/copy.ged", "");
  check(in, f + "/sub/r.csv", f + "/r.csv", "");
  check(in, "/dev/null", "/dev/null", "");
  check(std::nullopt, f + "/r.csv", f + "/copy.ged", "");
  close(fd);
  EXPECT_TRUE(NoTemporaryFile());
}

}  // namespace
}  // namespace orvane::cli
