// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/line_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orvane::gedcom {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// The first CR or LF in [from, end); end when there is none.
const char* FindLineEnd(const char* from, const char* end) {
  // Eight bytes at a time: a byte of CR ^ word or LF ^ word is zero where a
  // line end stands. The lowest byte flagged is the first such byte; above
  // it the flags may be wrong, so only a little-endian word says where.
  constexpr std::uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  while (end - from >= 8) {
    std::uint64_t word;
    std::memcpy(&word, from, sizeof word);
    const std::uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
    const std::uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
    if (found != 0) {
      if constexpr (std::endian::native == std::endian::little)
        return from + std::countr_zero(found) / 8;
      else
        break;
    }
    from += sizeof word;
  }
  while (from != end && *from != '\n' && *from != '\r')
    ++from;
  return from;
}

}  // namespace

void SplitLine(std::string_view text, Line& line) {
  line.text = text;
  line.well_formed = false;
  line.level = 0;
  line.xref = line.tag = line.value = {};
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsBlank(text[i]))
    ++i;
  const std::size_t level_begin = i;
  int level = 0;
  while (i < n && text[i] >= '0' && text[i] <= '9' && i - level_begin < 3)
    level = level * 10 + (text[i++] - '0');
  if (i == level_begin || i == n || !IsBlank(text[i]))
    return;
  while (i < n && IsBlank(text[i]))
    ++i;
  if (i < n && text[i] == '@') {
    const std::size_t close = text.find('@', i + 1);
    if (close == std::string_view::npos || close == i + 1)
      return;
    line.xref = text.substr(i + 1, close - i - 1);
    i = close + 1;
    if (i == n || !IsBlank(text[i]))
      return;
    while (i < n && IsBlank(text[i]))
      ++i;
  }
  const std::size_t tag_begin = i;
  while (i < n && !IsBlank(text[i]))
    ++i;
  if (i == tag_begin)
    return;
  line.tag = text.substr(tag_begin, i - tag_begin);
  if (i < n)
    line.value = text.substr(i + 1);
  line.level = level;
  line.well_formed = true;
}

LineReader::LineReader(std::istream& in, Limits limits) : in_(in), limits_(limits) {}

LineReader::LineReader(std::istream& in, Limits limits, Detected known)
    : in_(in), limits_(limits), detected_(known), started_(true) {
  if (known.form != ByteForm::kBytes)
    utf16_ = Utf16Decoder(known.form == ByteForm::kUtf16Be);
}

bool LineReader::Fill() {
  if (at_end_)
    return false;
  // Keep what is not consumed at the front.
  if (pos_ != 0) {
    std::memmove(buffer_.data(), buffer_.data() + pos_, filled_ - pos_);
    filled_ -= pos_;
    scanned_ = scanned_ > pos_ ? scanned_ - pos_ : 0;
    pos_ = 0;
  }
  const std::size_t before = filled_;
  std::size_t got = 0;
  if (detected_.form == ByteForm::kBytes && started_) {
    // Straight into the room after the bytes kept, which is made once and
    // not cleared for every block.
    if (buffer_.size() < filled_ + limits_.block)
      buffer_.resize(filled_ + limits_.block);
    in_.read(buffer_.data() + filled_, static_cast<std::streamsize>(limits_.block));
    got = static_cast<std::size_t>(in_.gcount());
    filled_ += got;
  } else {
    const std::size_t old = raw_.size();
    raw_.resize(old + limits_.block);
    in_.read(raw_.data() + old, static_cast<std::streamsize>(limits_.block));
    got = static_cast<std::size_t>(in_.gcount());
    raw_.resize(old + got);
  }
  if (got == 0)
    at_end_ = true;
  if (!started_) {
    // The byte form shows in the first few bytes.
    char more[4];
    while (!at_end_ && raw_.size() < sizeof more) {
      in_.read(more, static_cast<std::streamsize>(sizeof more - raw_.size()));
      const auto extra = static_cast<std::size_t>(in_.gcount());
      raw_.append(more, extra);
      if (extra == 0)
        at_end_ = true;
    }
    started_ = true;
    detected_ = DetectByteForm(raw_);
    if (detected_.form == ByteForm::kBytes) {
      buffer_.resize(filled_);
      buffer_.append(raw_, detected_.mark);
      filled_ = buffer_.size();
      raw_.clear();
    } else {
      utf16_ = Utf16Decoder(detected_.form == ByteForm::kUtf16Be);
      raw_.erase(0, detected_.mark);
    }
  }
  if (detected_.form != ByteForm::kBytes) {
    buffer_.resize(filled_);
    utf16_.Decode(raw_, buffer_);
    raw_.clear();
    if (at_end_)
      utf16_.Finish(buffer_);
    filled_ = buffer_.size();
  }
  return filled_ > before || !at_end_;
}

bool LineReader::Next(Line& line) {
  for (;;) {
    // The next line end at or after pos_. The bytes before scanned_ are
    // known to hold none, so that a long line is not searched again for
    // every block added to it.
    const char* const begin = buffer_.data() + pos_;
    const char* const end = buffer_.data() + filled_;
    const char* p = FindLineEnd(buffer_.data() + std::max(pos_, scanned_), end);
    if (p == end)
      scanned_ = filled_;
    if (p == end || (*p == '\r' && p + 1 == end && !at_end_)) {
      // No whole line in the buffer yet. One of just the limit is not cut:
      // whether it is longer shows only with the next byte.
      if (!at_end_ && static_cast<std::size_t>(p - begin) <= limits_.max_line) {
        Fill();
        continue;
      }
      if (!at_end_ && !skipping_) {
        // Too long: hand out its beginning, pass over the rest.
        const std::uint64_t number = next_number_;
        SplitLine(std::string_view(begin, limits_.max_line), line);
        line.number = number;
        line.end = LineEnd::kNone;
        line.cut = true;
        pos_ += limits_.max_line;
        skipping_ = true;
        return true;
      }
      if (!at_end_) {
        // Still passing over a cut line: all of it but a CR at the very end,
        // which may be the first half of its CRLF.
        pos_ = static_cast<std::size_t>(p - buffer_.data());
        Fill();
        continue;
      }
      if (p == end && begin == end)
        return false;  // nothing after the last line end
    }
    LineEnd kind = LineEnd::kNone;
    std::size_t after = static_cast<std::size_t>(p - buffer_.data());
    if (p != end) {
      if (*p == '\n') {
        kind = LineEnd::kLf;
        after += 1;
      } else if (p + 1 != end && p[1] == '\n') {
        kind = LineEnd::kCrLf;
        after += 2;
      } else {
        kind = LineEnd::kCr;
        after += 1;
      }
    }
    const std::string_view text(begin, static_cast<std::size_t>(p - begin));
    const std::uint64_t number = next_number_++;
    pos_ = after;
    if (skipping_) {
      skipping_ = false;
      continue;
    }
    if (text.size() > limits_.max_line) {
      // Too long, though whole in the buffer: cut as above, wherever the
      // blocks happen to end.
      SplitLine(text.substr(0, limits_.max_line), line);
      line.number = number;
      line.end = LineEnd::kNone;
      line.cut = true;
      return true;
    }
    SplitLine(text, line);
    if (!line.well_formed && line.text.find_first_not_of(" \t") == std::string_view::npos)
      continue;  // blanks only
    line.number = number;
    line.end = kind;
    line.cut = false;
    return true;
  }
}

}  // namespace orvane::gedcom
