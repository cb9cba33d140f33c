// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Delimited text, read and written a record at a time.
//
// The reader takes RFC 4180 text: fields split by one delimiter character,
// records ended by CRLF or LF, a field that starts with a double quote runs
// to the next lone double quote and may hold delimiters, line ends and
// doubled quotes (each standing for one). A quote inside a field that does not
// start with one is an ordinary character. A UTF-8 byte-order mark at the very
// start is skipped, and text that starts with a UTF-16 one is refused; the
// bytes are passed on as they stand, without decoding. Lines that end in a
// lone CR (old Mac text) are refused at the header rather than read as one
// long record.
//
// It reads through one buffer, refilled from the source in large blocks, and
// keeps nothing of a record once the next is read; a record longer than its
// limit is refused, so memory stays the same however long the input is.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/errors.h"
#include "batch/input_error.h"

namespace orvane::batch {

// Bytes whose room is not filled with zeros when it grows: buffers that are
// read or written into at once.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitialisedAllocator<U>;
  };
  UninitialisedAllocator() = default;
  template <class U>
  UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};
using ByteBuffer = std::vector<char, UninitialisedAllocator<char>>;

// Input that can be read at any offset, by several threads at once.
class PositionedSource {
 public:
  virtual ~PositionedSource() = default;
  // Reads up to `size` bytes at `offset`; fewer only at the end of the input.
  // Throws FileError when the input cannot be read.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
  // Its size when the reading began.
  virtual std::uint64_t Size() const = 0;
};

// Where the reader's bytes come from.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `size` bytes into `buffer`; 0 only at the end of the input.
  // Throws FileError when the input cannot be read.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
  // The same bytes, readable at any offset, when the source can be read so
  // (a regular file): the batch then reads it on several threads. What
  // `Read` has handed out stands at the offsets from 0.
  virtual PositionedSource* Positioned() { return nullptr; }
  // Whether the input is still the one whose reading began, of the same
  // size; false when it changed while it was read. Throws FileError.
  virtual bool Unchanged() { return true; }
};

class StreamSource final : public ByteSource {
 public:
  explicit StreamSource(std::istream& in) : in_(in) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::istream& in_;
};

// A text already in memory, handed out at most `piece` bytes a read (all
// that is asked by default): input for a reader that is not in a file. It
// can be read at any offset too, unless `positioned` is false.
class TextSource final : public ByteSource, public PositionedSource {
 public:
  explicit TextSource(std::string text, std::size_t piece = SIZE_MAX, bool positioned = true)
      : text_(std::move(text)), piece_(piece), positioned_(positioned) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, piece_, text_.size() - pos_});
    text_.copy(buffer, n, pos_);
    pos_ += n;
    return n;
  }
  PositionedSource* Positioned() override { return positioned_ ? this : nullptr; }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= text_.size())
      return 0;
    return text_.copy(buffer, size, static_cast<std::size_t>(offset));
  }
  std::uint64_t Size() const override { return text_.size(); }

 private:
  std::string text_;
  std::size_t piece_;
  bool positioned_;
  std::size_t pos_ = 0;
};

// What the first record of `text` is under `delimiter`, read by the
// reader's own rules (a quote opens a quoted field only at the start of a
// field), to its first line end outside quotes.
struct FirstRecord {
  std::size_t fields = 0;
  bool complete = false;                        // its line end, or the end of `text` when `at_end`
  bool lone_cr = false;                         // a CR not followed by LF outside quotes
  std::size_t nul_at = std::string_view::npos;  // a NUL byte, where the scan stopped
};
FirstRecord ScanFirstRecord(std::string_view text, char delimiter, bool at_end);

// The delimiter that splits the most fields out of the first record of
// `text` (a header): comma, tab or semicolon, the earlier of them on a tie.
// nullopt while `text` might not hold the whole record for one of them.
std::optional<char> DetectDelimiter(std::string_view text, bool at_end);

class CsvReader {
 public:
  struct Limits {
    std::size_t block = std::size_t{1} << 20;        // bytes read from the source at once
    std::size_t max_record = std::size_t{16} << 20;  // longest record accepted
    // Both at most kMaxLimit.
    static constexpr std::size_t kMaxLimit = std::size_t{256} << 20;
  };

  // Without a delimiter, `DetectDelimiter` chooses one from the first record
  // that is not a blank line.
  CsvReader(ByteSource& source, std::optional<char> delimiter);
  CsvReader(ByteSource& source, std::optional<char> delimiter, Limits limits);

  // A reader of what follows the header of an input whose delimiter is
  // known: no byte-order mark is looked for and nothing is detected.
  static CsvReader ForBody(ByteSource& source, char delimiter, Limits limits);

  // Reads its source again as a reader made by `ForBody` would, from line 1,
  // keeping the room of its buffers; for a source that now has other bytes.
  void Restart();

  // While set, a source that has nothing more is only paused: `Next` answers
  // false and keeps an unfinished record for when more bytes are fed.
  void SetMoreMayFollow(bool more) { more_may_follow_ = more; }
  // After `Next` answered false: whether an unfinished record is kept.
  bool Unfinished() const { return begin_ != end_; }
  // The bytes of the source consumed so far: the records read and the blank
  // lines passed over (and a byte-order mark).
  std::uint64_t Consumed() const { return read_total_ - (end_ - begin_); }
  // The bytes read from the source and not yet consumed.
  std::string_view Buffered() const { return {buffer_.data() + begin_, end_ - begin_}; }
  // The number of the line on which the next record starts.
  std::uint64_t NextLine() const { return next_line_; }
  // Sets the number of the next line; for a reader that takes over a part of
  // the input from elsewhere.
  void SetNextLine(std::uint64_t line) { next_line_ = line; }
  // Whether the input started with a UTF-8 byte-order mark (once `Next` has
  // read the header).
  bool HadByteOrderMark() const { return byte_order_mark_; }

  // Reads the next record. Lines without any character are no record and are
  // passed over. False at the end of the input.
  // Throws EInputError for text that is not delimited text.
  bool Next();

  // The delimiter given, or the one detected once `Next` has read the header.
  char Delimiter() const { return delimiter_; }

  // Of the record that `Next` read, valid until the next call:
  std::size_t FieldCount() const { return field_count_; }
  // A field's value, without its quotes and with doubled quotes made single.
  std::string_view Field(std::size_t i) const {
    const Span s = fields_.data()[i];
    return std::string_view((s.unescaped ? unescaped_.data() : buffer_.data()) + s.begin, s.size);
  }
  // The record as it stands in the input, without its line end. The
  // kRawSlack bytes after it can be read too (what they hold is of no use),
  // so that it can be copied in whole blocks.
  std::string_view Raw() const { return raw_; }
  static constexpr std::size_t kRawSlack = 64;
  // "\r\n", "\n", or "" for a last record without a line end.
  std::string_view LineEnd() const { return line_end_; }
  // The number of the line on which the record starts, from 1.
  // 0 for a problem with the input as a whole.
  std::uint64_t Line() const { return line_; }

 private:
  // Twelve bytes a field, so that a header of many thousand fields takes
  // little room in each thread's reader: the buffer is at most a few times
  // the longest record (see Limits), well below 4 GiB.
  struct Span {
    std::uint32_t begin, size;
    bool unescaped;  // in `unescaped_` rather than in the buffer
  };
  enum class Scan { kRecord, kBlankLine, kNeedMore };

  Scan ScanRecord();
  // A record of plain fields that the buffer holds to its line end, without
  // a NUL or a field that starts with a quote (a quote further on in a field
  // is an ordinary character); nullopt for any other, which takes
  // `ScanQuoted`, the scan of every record.
  std::optional<Scan> ScanUnquoted();
  Scan ScanQuoted();
  // Adds the plain fields from `field_begin` that a delimiter ends, eight
  // bytes at a time, and returns where the plain text stops: at an LF, a
  // NUL, a quote, or the end of the buffer (at the LF kept past it), with
  // `field_begin` at the start of the field it stops in.
  std::size_t PlainStop(std::size_t& field_begin);
  // How one field of the quoted scan ended, and where the next begins.
  struct FieldScan {
    enum Ended { kDelimiter, kLineEnd, kInputEnd, kNeedMore } ended;
    std::size_t next = 0;       // after its delimiter or line end
    std::size_t value_end = 0;  // the record's end (kLineEnd, kInputEnd)
    std::string_view line_end = {};
  };
  FieldScan QuotedField(std::size_t opening, std::uint64_t& newlines);
  FieldScan UnquotedField(std::size_t begin);
  // The one rule of line ends, for every field: an LF at `lf` ends the
  // record, and a CR just before it (after the field's `value_begin`) is
  // part of the line end; a CR anywhere else is an ordinary character.
  struct LineEndAt {
    std::size_t value_end;
    std::string_view text;  // "\n" or "\r\n"
  };
  LineEndAt EndOfLine(std::size_t value_begin, std::size_t lf) const;
  // Takes the record from `begin_` to `record_end`, before its line end; the
  // next record starts at `next`.
  Scan Finish(std::size_t record_end, std::size_t next, std::string_view line_end,
              std::uint64_t newlines);
  void AddField(std::size_t begin, std::size_t size, bool unescaped) {
    if (field_count_ == fields_room_) {
      fields_.resize(fields_.size() * 2 + 8);
      fields_room_ = fields_.size();
    }
    fields_.data()[field_count_++] =
        Span{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(size), unescaped};
  }
  bool Fill();
  void Start();
  [[noreturn]] void Fail(std::size_t at, InputProblem problem) const;
  [[noreturn]] void FailTooLong() const;

  ByteSource& source_;
  Limits limits_;
  char delimiter_ = ',';
  bool detect_;
  bool started_ = false;
  bool at_end_ = false;  // the source has nothing more
  bool more_may_follow_ = false;
  bool byte_order_mark_ = false;
  std::uint64_t read_total_ = 0;

  ByteBuffer buffer_;
  std::size_t begin_ = 0;  // the first byte not yet consumed
  std::size_t end_ = 0;    // one past the last byte read

  std::vector<Span, UninitialisedAllocator<Span>>
      fields_;  // the first `field_count_` are the record's
  std::size_t field_count_ = 0;
  std::size_t fields_room_ = 0;  // fields_.size(), kept at hand
  // Which bytes end an unquoted field: the delimiter, LF and NUL.
  std::array<bool, 256> ends_field_{};
  // And which bytes end the plain scan of a record without quotes.
  std::array<bool, 256> stops_plain_{};
  std::string unescaped_;
  std::string_view raw_;
  std::string_view line_end_;
  std::uint64_t line_ = 0;
  std::uint64_t next_line_ = 1;
};

// Where the writer's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Throws Exception when the bytes cannot be written.
  virtual void Write(std::string_view bytes) = 0;
};

// Writes records into a buffer and hands it to the sink in large blocks.
class CsvWriter {
 public:
  CsvWriter(ByteSink& sink, char delimiter, std::string_view line_end,
            std::size_t block = std::size_t{1} << 20);

  // Bytes that go out as they stand: a record that is already delimited text.
  void Raw(std::string_view bytes) {
    std::copy(bytes.begin(), bytes.end(), Room(bytes.size()));
    used_ += bytes.size();
  }
  // A record as `CsvReader::Raw` gives it, which may be read past its end:
  // copied as one block of kRawSlack bytes when it is no longer, as most
  // are, without a branch on its length.
  void Record(std::string_view raw) {
    char* const out = Room(raw.size() + CsvReader::kRawSlack);
    std::memcpy(out, raw.data(), CsvReader::kRawSlack);
    if (raw.size() > CsvReader::kRawSlack) {
      std::memcpy(out + CsvReader::kRawSlack, raw.data() + CsvReader::kRawSlack,
                  raw.size() - CsvReader::kRawSlack);
    }
    used_ += raw.size();
  }
  // A delimiter, then `value`, quoted when it holds the delimiter, a quote or
  // a line end.
  void Field(std::string_view value);
  // A delimiter, then `value`, which the caller knows needs no quotes.
  void PlainField(std::string_view value) {
    char* out = Room(1 + value.size());
    *out = delimiter_;
    if (!value.empty())
      std::memcpy(out + 1, value.data(), value.size());
    used_ += 1 + value.size();
  }
  // Ends the record, and hands the buffer on once it holds a block.
  void EndRecord() {
    std::memcpy(Room(line_end_.size()), line_end_.data(), line_end_.size());
    used_ += line_end_.size();
    if (used_ >= block_)
      Flush();
  }
  // Hands on what the buffer holds.
  void Flush();
  // What the buffer holds, not yet handed on; and the same given up.
  std::string_view Buffered() const { return {buffer_.data(), used_}; }
  void Discard() { used_ = 0; }
  std::string_view LineEnd() const { return line_end_; }

 private:
  ByteSink& sink_;
  char delimiter_;
  std::string line_end_;
  std::size_t block_;
  // Where `size` more bytes can go; hands the buffer on first when needed.
  char* Room(std::size_t size) {
    if (used_ + size > buffer_.size())
      Grow(size);
    return buffer_.data() + used_;
  }
  void Grow(std::size_t size);

  std::array<bool, 256> needs_quote_{};
  ByteBuffer buffer_;
  std::size_t used_ = 0;
};

}  // namespace orvane::batch
