/*
 * Answers the batch's questions about processors and standard input through the Windows API, and
 * reads files at given offsets through the C library. Size and ReadAt both move the one position
 * of the shared FILE, so each holds the handle's mutex from its seek to its last use of the file.
 */
#include <windows.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <mutex>

#include "cli/errors.h"
#include "cli/platform.h"
#include "reckoning/exceptions.h"

namespace orvane::cli {

unsigned AvailableCores() {
  DWORD_PTR process = 0, system = 0;
  // One bit for each allowed processor: a mask of binary 1011 gives 3. A zero mask tells nothing,
  // so the system's count is used.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

bool StandardInputIsRegularFile() {
  return GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_DISK;
}

// The file is opened as the rest of the batch opens it (fopen), and read at
// an offset under a lock: the readers take turns at seek and read.
struct PositionedFile::Handle {
  std::FILE* file = nullptr;
  std::mutex mutex;
};

PositionedFile::PositionedFile(const std::string& path)
    : path_(path), handle_(std::make_unique<Handle>()) {
  handle_->file = std::fopen(path.c_str(), "rb");
  // Throwing here skips the destructor, so fclose never gets a null pointer.
  if (!handle_->file)
    throw Exception("cannot read '" + path + "': " + SystemError(errno));
}

PositionedFile::~PositionedFile() {
  std::fclose(handle_->file);
}

std::uint64_t PositionedFile::Size() const {
  std::lock_guard lock(handle_->mutex);
  if (_fseeki64(handle_->file, 0, SEEK_END) != 0)
    throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
  const long long size = _ftelli64(handle_->file);
  if (size < 0)
    throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
  return static_cast<std::uint64_t>(size);
}

std::size_t PositionedFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::lock_guard lock(handle_->mutex);
  // Seeks on every call, since the previous reader or Size may have left the position anywhere.
  if (_fseeki64(handle_->file, static_cast<long long>(offset), SEEK_SET) != 0)
    throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
  const std::size_t got = std::fread(buffer, 1, size, handle_->file);
  // A short count alone is just the end of the file and is returned as it is; only the stream's
  // error flag makes it a failure.
  if (got < size && std::ferror(handle_->file))
    throw Exception("cannot read '" + path_ + "': " + SystemError(errno));
  return got;
}

}  // namespace orvane::cli
