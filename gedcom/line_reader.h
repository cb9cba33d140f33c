// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The lines of a GEDCOM file, read a block at a time.
//
// A line is `level [@xref@] TAG [value]`. The reader splits the text at any
// of CR, LF and CRLF, passes over lines that hold nothing but blanks, allows
// blanks before the level and runs of blanks between the parts, and hands out
// each line with its number (counting every line end, blank lines included),
// so that a warning can name it and a copy of the file can find it again.
// UTF-16 files are turned into UTF-8 first; the bytes of every other file are
// read as they stand (see gedcom/encoding.h).
//
// Memory: one buffer of about a block, however long the file; a line longer
// than `max_line` is cut there (`Line::cut`), the rest of it passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "gedcom/encoding.h"

namespace orvane::gedcom {

enum class LineEnd : std::uint8_t { kNone, kLf, kCr, kCrLf };

struct Line {
  std::uint64_t number = 0;  // from 1
  // False when the line is not of the GEDCOM form (no level number, no tag);
  // the other fields are then empty and `text` holds the whole line.
  bool well_formed = false;
  int level = 0;
  std::string_view xref;  // without its @ signs; empty when there is none
  std::string_view tag;
  std::string_view value;  // after the one blank that follows the tag
  std::string_view text;   // the whole line, without its line end
  LineEnd end = LineEnd::kNone;
  bool cut = false;  // longer than the reader's limit
};

class LineReader {
 public:
  struct Limits {
    std::size_t block = std::size_t{1} << 20;
    std::size_t max_line = std::size_t{1} << 20;
  };

  explicit LineReader(std::istream& in) : LineReader(in, Limits{}) {}
  LineReader(std::istream& in, Limits limits);
  // A stretch of a file whose byte form is already known (a piece of a
  // tree read on several threads): its first bytes are not looked at again.
  LineReader(std::istream& in, Limits limits, Detected known);

  // The next line that holds more than blanks; false at the end of the file.
  // The views stay valid until the next call.
  bool Next(Line& line);

  ByteForm Form() const { return detected_.form; }
  // The line ends passed so far, blank lines included.
  std::uint64_t LineEnds() const { return next_number_ - 1; }
  bool Utf8Mark() const { return detected_.utf8_mark; }

 private:
  bool Fill();  // false when nothing more came
  std::istream& in_;
  Limits limits_;
  Detected detected_;
  bool started_ = false;
  bool at_end_ = false;
  Utf16Decoder utf16_{false};
  std::string raw_;     // a block of UTF-16 before decoding
  std::string buffer_;  // the bytes [0, filled_) are the file's
  std::size_t filled_ = 0;
  std::size_t pos_ = 0;
  std::uint64_t next_number_ = 1;
  bool skipping_ = false;  // passing over the rest of a line that was cut
  // The bytes [pos_, scanned_) hold no line end.
  std::size_t scanned_ = 0;
};

// Splits one line's text (without its line end) into its parts.
void SplitLine(std::string_view text, Line& line);

}  // namespace orvane::gedcom
