/*
 * Answers the batch's questions about processors and standard input with POSIX calls, and reads
 * files at given offsets. One descriptor serves all threads without a lock, because pread takes
 * its offset as an argument and leaves the file position alone.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "cli/errors.h"
#include "cli/platform.h"
#include "reckoning/exceptions.h"
#if defined(__linux__)
#include <sched.h>
#endif

namespace orvane::cli {

unsigned AvailableCores() {
#if defined(__linux__)
  // The processors of the affinity mask: what taskset or a container allows.
  cpu_set_t set;
  // The call fails when the kernel's mask is larger than cpu_set_t; the count below then serves
  // instead.
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0)
      return static_cast<unsigned>(count);
  }
#endif
  // The library may return 0 when it cannot tell.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

bool StandardInputIsRegularFile() {
  struct stat st;
  return fstat(0, &st) == 0 && S_ISREG(st.st_mode);
}

struct PositionedFile::Handle {
  int fd = -1;
};

PositionedFile::PositionedFile(const std::string& path)
    : path_(path), handle_(std::make_unique<Handle>()) {
  handle_->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // Throwing here means the destructor never runs, so it only ever closes an open descriptor.
  if (handle_->fd < 0)
    throw Exception("cannot read '" + path + "': " + SystemError(errno));
}

PositionedFile::~PositionedFile() {
  close(handle_->fd);
}

std::uint64_t PositionedFile::Size() const {
  struct stat st;
  if (fstat(handle_->fd, &st) != 0)
    throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
  return static_cast<std::uint64_t>(st.st_size);
}

std::size_t PositionedFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t have = 0;
  // pread may return less than asked, so reading goes on until the buffer is full or the file
  // ends: 100 bytes asked at offset 950 of a 1000-byte file give 50, then 0, and 50 is returned.
  while (have < size) {
    const ssize_t got =
        pread(handle_->fd, buffer + have, size - have, static_cast<off_t>(offset + have));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
    if (got == 0)
      break;
    have += static_cast<std::size_t>(got);
  }
  return have;
}

}  // namespace orvane::cli
