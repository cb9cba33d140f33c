// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "batch/errors.h"
#include "batch/platform.h"

namespace orvane::batch {

// The file is read through the C library, at an offset under a lock: the
// readers take turns at seek and read.
struct InputFile::Handle {
  std::FILE* file = nullptr;
  bool own = true;
  bool positioned = false;
  // Offsets given to ReadAt count from here, not from the start of the file.
  long long base = 0;
  struct _stat64 at_open {};
  // Held over each seek and the read after it: the stream has one position, and another thread's
  // seek in between would make the read return the wrong bytes.
  std::mutex mutex;
};

InputFile::InputFile(std::string name, std::unique_ptr<Handle> handle)
    : name_(std::move(name)), handle_(std::move(handle)) {
  const int fd = _fileno(handle_->file);
  if (_fstat64(fd, &handle_->at_open) != 0)
    Fail(errno);
  const HANDLE os = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetFileType(os) == FILE_TYPE_DISK && handle_->at_open.st_size > 0) {
    // The standard input may stand past its start already: at 40 of 100 bytes, base is 40 and
    // size_ is 60.
    const long long at = _ftelli64(handle_->file);
    if (at >= 0 && at <= handle_->at_open.st_size) {
      handle_->positioned = true;
      handle_->base = at;
      size_ = static_cast<std::uint64_t>(handle_->at_open.st_size - at);
    }
  }
}

std::unique_ptr<InputFile> InputFile::Open(const std::string& name) {
  auto handle = std::make_unique<Handle>();
  handle->file = std::fopen(name.c_str(), "rb");
  if (!handle->file)
    throw FileError(FileError::Action::kRead, name, SystemError(errno));
  return std::unique_ptr<InputFile>(new InputFile(name, std::move(handle)));
}

std::unique_ptr<InputFile> InputFile::StandardInput() {
  auto handle = std::make_unique<Handle>();
  handle->file = stdin;
  handle->own = false;
  // Set before anything is read here: text mode would turn CR LF into LF, so that offsets and
  // sizes no longer agreed with the bytes handed out.
  _setmode(_fileno(stdin), _O_BINARY);
  return std::unique_ptr<InputFile>(new InputFile("", std::move(handle)));
}

InputFile::~InputFile() {
  if (handle_->own)
    std::fclose(handle_->file);
}

void InputFile::Fail(int error) const {
  throw FileError(FileError::Action::kRead, name_, SystemError(error));
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  // The place is kept in read_, not taken from the stream, whose position the ReadAt calls of
  // other threads move. read_ itself has no lock, so Read is for one thread at a time.
  if (handle_->positioned) {
    const std::size_t got = ReadAt(read_, buffer, size);
    read_ += got;
    return got;
  }
  const std::size_t got = std::fread(buffer, 1, size, handle_->file);
  // Bytes that came before an error are handed out first; without an error, 0 means the end.
  if (got == 0 && std::ferror(handle_->file))
    Fail(errno);
  read_ += got;
  return got;
}

PositionedSource* InputFile::Positioned() {
  return handle_->positioned ? this : nullptr;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::lock_guard lock(handle_->mutex);
  if (_fseeki64(handle_->file, handle_->base + static_cast<long long>(offset), SEEK_SET) != 0)
    Fail(errno);
  const std::size_t got = std::fread(buffer, 1, size, handle_->file);
  // A short count without an error is the end of the file, and is returned as it is.
  if (got < size && std::ferror(handle_->file))
    Fail(errno);
  return got;
}

bool InputFile::Unchanged() {
  // Pipes, devices and files that were empty when opened are not compared at all.
  if (!handle_->positioned)
    return true;
  struct _stat64 now;
  if (_fstat64(_fileno(handle_->file), &now) != 0)
    Fail(errno);
  // Windows keeps an open file's name: only its size and time can change.
  return now.st_size == handle_->at_open.st_size && now.st_mtime == handle_->at_open.st_mtime;
}

}  // namespace orvane::batch
