// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the batch asks of the platform (one small file for each): the
// processors it may use, and its input files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "batch/csv.h"

namespace orvane::batch {

// An input file or the standard input, opened once and read through that
// one opening to its end, whatever happens to its name meanwhile. A regular
// file (named, or on the standard input) can be read at any offset by
// several threads at once too, from where it stood when opened; a pipe,
// terminal or device is read as it comes. Every failure throws FileError
// naming the input.
class InputFile final : public ByteSource, public PositionedSource {
 public:
  // Throws FileError when the file cannot be opened.
  static std::unique_ptr<InputFile> Open(const std::string& name);
  // The standard input (left open at the end).
  static std::unique_ptr<InputFile> StandardInput();
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // "" for the standard input.
  const std::string& Name() const { return name_; }

  std::size_t Read(char* buffer, std::size_t size) override;
  // This, for a regular file that had a size when opened: a file in /proc
  // says 0 and makes its bytes as they are read, so is read as it comes.
  PositionedSource* Positioned() override;
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override;
  std::uint64_t Size() const override { return size_; }
  // False when the file's size or time of change is no longer what it was
  // when opened, or its name now names another file or none.
  bool Unchanged() override;

 private:
  struct Handle;
  InputFile(std::string name, std::unique_ptr<Handle> handle);
  [[noreturn]] void Fail(int error) const;

  std::string name_;
  std::unique_ptr<Handle> handle_;
  std::uint64_t size_ = 0;  // from the start position
  std::uint64_t read_ = 0;  // handed out by Read
};

}  // namespace orvane::batch
