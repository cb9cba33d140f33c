// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// An input (batch/platform.h) as a std::istream's buffer, for readers that
// take a stream: the GEDCOM form reads its tree through it. A source that can
// be read at any offset can be read again from its start (seekg(0)); a
// failure to read ends the stream and is kept for the caller to raise.
#pragma once

#include <optional>
#include <streambuf>

#include "batch/csv.h"
#include "batch/errors.h"

namespace orvane::batch {

class InputStreamBuf final : public std::streambuf {
 public:
  explicit InputStreamBuf(ByteSource& source) : source_(source) {}

  // What ended the reading early, if anything.
  const std::optional<FileError>& Error() const { return error_; }
  // Whether the stream can be read again from its start.
  bool Rereadable() { return source_.Positioned() != nullptr; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    if (error_)
      return traits_type::eof();
    std::size_t got = 0;
    try {
      if (PositionedSource* const at = source_.Positioned())
        got = at->ReadAt(offset_, buffer_, sizeof buffer_);
      else
        got = source_.Read(buffer_, sizeof buffer_);
    } catch (const FileError& e) {
      error_ = e;
    }
    offset_ += got;
    setg(buffer_, buffer_, buffer_ + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    if (pos != pos_type(0) || !(which & std::ios_base::in) || !Rereadable())
      return pos_type(off_type(-1));
    offset_ = 0;
    setg(buffer_, buffer_, buffer_);
    return pos;
  }
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override {
    if (off == 0 && dir == std::ios_base::beg)
      return seekpos(pos_type(0), which);
    return pos_type(off_type(-1));
  }

 private:
  ByteSource& source_;
  std::uint64_t offset_ = 0;
  std::optional<FileError> error_;
  char buffer_[1 << 16];
};

}  // namespace orvane::batch
