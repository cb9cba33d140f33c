// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/errors.h"
#include "batch/platform.h"

namespace orvane::batch {

struct InputFile::Handle {
  int fd = -1;
  bool own = true;          // closed at the end (not the standard input)
  bool positioned = false;  // a regular file with a size
  off_t base = 0;           // where the reading starts
  struct stat at_open {};
};

namespace {

bool SameState(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtime == b.st_mtime;
}

}  // namespace

InputFile::InputFile(std::string name, std::unique_ptr<Handle> handle)
    : name_(std::move(name)), handle_(std::move(handle)) {
  if (fstat(handle_->fd, &handle_->at_open) != 0)
    Fail(errno);
  if (S_ISREG(handle_->at_open.st_mode) && handle_->at_open.st_size > 0) {
    // The standard input may have been read in part already.
    const off_t at = lseek(handle_->fd, 0, SEEK_CUR);
    if (at >= 0 && at <= handle_->at_open.st_size) {
      handle_->positioned = true;
      handle_->base = at;
      size_ = static_cast<std::uint64_t>(handle_->at_open.st_size - at);
    }
  }
}

std::unique_ptr<InputFile> InputFile::Open(const std::string& name) {
  auto handle = std::make_unique<Handle>();
  do
    handle->fd = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  while (handle->fd < 0 && errno == EINTR);
  if (handle->fd < 0)
    throw FileError(FileError::Action::kRead, name, SystemError(errno));
  return std::unique_ptr<InputFile>(new InputFile(name, std::move(handle)));
}

std::unique_ptr<InputFile> InputFile::StandardInput() {
  auto handle = std::make_unique<Handle>();
  handle->fd = STDIN_FILENO;
  handle->own = false;
  return std::unique_ptr<InputFile>(new InputFile("", std::move(handle)));
}

InputFile::~InputFile() {
  if (handle_->own)
    close(handle_->fd);
  else if (handle_->positioned)  // leave the standard input where the reading ended
    lseek(handle_->fd, handle_->base + static_cast<off_t>(read_), SEEK_SET);
}

void InputFile::Fail(int error) const {
  throw FileError(FileError::Action::kRead, name_, SystemError(error));
}

std::size_t InputFile::Read(char* buffer, std::size_t size) {
  if (handle_->positioned) {
    const std::size_t got = ReadAt(read_, buffer, size);
    read_ += got;
    return got;
  }
  for (;;) {
    const ssize_t got = read(handle_->fd, buffer, size);
    if (got >= 0) {
      read_ += static_cast<std::uint64_t>(got);
      return static_cast<std::size_t>(got);
    }
    if (errno != EINTR)
      Fail(errno);
  }
}

PositionedSource* InputFile::Positioned() {
  return handle_->positioned ? this : nullptr;
}

std::size_t InputFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t size) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t got = pread(handle_->fd, buffer + have, size - have,
                              handle_->base + static_cast<off_t>(offset + have));
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      Fail(errno);
    if (got == 0)
      break;
    have += static_cast<std::size_t>(got);
  }
  return have;
}

bool InputFile::Unchanged() {
  const struct stat& then = handle_->at_open;
  if (!S_ISREG(then.st_mode))
    return true;  // a pipe or device has no size to keep
  struct stat now;
  if (fstat(handle_->fd, &now) != 0)
    Fail(errno);
  // A file that said it was empty (as those of /proc do) is made as it is
  // read: only its identity counts.
  if (then.st_size > 0 && !SameState(then, now))
    return false;
  if (name_.empty())
    return true;
  struct stat named;
  if (stat(name_.c_str(), &named) != 0)
    return false;  // renamed or removed
  return named.st_dev == then.st_dev && named.st_ino == then.st_ino;
}

}  // namespace orvane::batch
