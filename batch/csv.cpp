// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "batch/csv.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <optional>

namespace orvane::batch {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Eight copies of a byte.
constexpr std::uint64_t kEvery(char c) {
  return 0x0101010101010101ull * static_cast<unsigned char>(c);
}
// The high bit of each zero byte of `v` is set in the result, the lowest one
// exactly (a borrow can only mark bytes above a zero byte).
constexpr std::uint64_t ZeroBytes(std::uint64_t v) {
  return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull;
}
constexpr std::array<char, 3> kCandidateDelimiters = {',', '\t', ';'};

}  // namespace

std::size_t StreamSource::Read(char* buffer, std::size_t size) {
  in_.read(buffer, static_cast<std::streamsize>(size));
  if (in_.bad())
    throw FileError(FileError::Action::kRead, "", "the stream failed");
  return static_cast<std::size_t>(in_.gcount());
}

FirstRecord ScanFirstRecord(std::string_view text, char delimiter, bool at_end) {
  FirstRecord r;
  r.fields = 1;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    if (i < n && text[i] == '"') {
      // A quoted field: to the next lone quote.
      ++i;
      for (;;) {
        while (i < n && text[i] != '"' && text[i] != '\0')
          ++i;
        if (i < n && text[i] == '\0') {
          r.complete = true;  // no text: nothing more decides
          r.nul_at = i;
          return r;
        }
        if (i == n) {
          r.complete = at_end;  // no closing quote: the reader will say so
          return r;
        }
        if (i + 1 == n && !at_end)
          return r;  // a closing quote, or the first of two
        if (i + 1 < n && text[i + 1] == '"') {
          i += 2;
          continue;
        }
        ++i;  // the closing quote; what follows goes on as unquoted text
        break;
      }
    }
    while (i < n && text[i] != delimiter && text[i] != '\n') {
      if (text[i] == '\0') {
        r.complete = true;
        r.nul_at = i;
        return r;
      }
      if (text[i] == '\r') {
        if (i + 1 == n && !at_end)
          return r;  // CR or CRLF: the next byte decides
        if (i + 1 == n || text[i + 1] != '\n')
          r.lone_cr = true;
      }
      ++i;
    }
    if (i == n) {
      r.complete = at_end;
      return r;
    }
    if (text[i] == '\n') {
      r.complete = true;
      return r;
    }
    ++r.fields;  // the delimiter
    ++i;
  }
}

std::optional<char> DetectDelimiter(std::string_view text, bool at_end) {
  std::optional<char> best;
  std::size_t best_fields = 0;
  for (const char candidate : kCandidateDelimiters) {
    const FirstRecord r = ScanFirstRecord(text, candidate, at_end);
    if (!r.complete)
      return std::nullopt;
    if (!best || r.fields > best_fields) {
      best = candidate;
      best_fields = r.fields;
    }
  }
  return best;
}

CsvReader::CsvReader(ByteSource& source, std::optional<char> delimiter)
    : CsvReader(source, delimiter, Limits{}) {}

CsvReader::CsvReader(ByteSource& source, std::optional<char> delimiter, Limits limits)
    : source_(source),
      limits_(limits),
      delimiter_(delimiter.value_or(',')),
      detect_(!delimiter.has_value()) {
  limits_.block = std::clamp<std::size_t>(limits_.block, 1, Limits::kMaxLimit);
  limits_.max_record = std::min(limits_.max_record, Limits::kMaxLimit);
}

CsvReader CsvReader::ForBody(ByteSource& source, char delimiter, Limits limits) {
  CsvReader reader(source, delimiter, limits);
  reader.started_ = true;
  reader.byte_order_mark_ = false;
  for (const char c : {delimiter, '\n', '\0'}) {
    reader.ends_field_[static_cast<unsigned char>(c)] = true;
    reader.stops_plain_[static_cast<unsigned char>(c)] = true;
  }
  reader.stops_plain_['"'] = true;
  return reader;
}

void CsvReader::Restart() {
  at_end_ = false;
  read_total_ = 0;
  begin_ = end_ = 0;
  field_count_ = 0;
  raw_ = line_end_ = {};
  line_ = 0;
  next_line_ = 1;
}

void CsvReader::Fail(std::size_t at, InputProblem problem) const {
  // A record is judged by its first max_record + 1 bytes, wherever the
  // reading's blocks end: what is wrong past them makes it too long.
  if (at - begin_ >= limits_.max_record)
    FailTooLong();
  const auto newlines = std::count(buffer_.begin() + static_cast<std::ptrdiff_t>(begin_),
                                   buffer_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
  InputError error(problem);
  error.line = next_line_ + static_cast<std::uint64_t>(newlines);
  throw EInputError(std::move(error));
}

void CsvReader::FailTooLong() const {
  // Only a record with a quoted field can hold line ends; only then can a
  // missing closing quote be the reason. Only the bytes up to the limit are
  // looked at, however many the buffer holds.
  const std::string_view record(buffer_.data() + begin_,
                                std::min(end_ - begin_, limits_.max_record + 1));
  const bool quoted = record.starts_with('"') ||
                      record.find(std::string{delimiter_, '"'}) != std::string_view::npos;
  InputError error(quoted ? InputProblem::kTooLongQuoted : InputProblem::kTooLong);
  error.line = next_line_;
  error.limit = limits_.max_record;
  throw EInputError(std::move(error));
}

bool CsvReader::Fill() {
  if (at_end_)
    return false;
  const std::size_t pending = end_ - begin_;
  // What is pending is one unfinished record (and perhaps the CR of its
  // line end): longer than the limit for certain.
  if (pending > limits_.max_record + 1)
    FailTooLong();
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, pending);
    begin_ = 0;
    end_ = pending;
  }
  // A record that goes on is read in blocks as long as what it has so far,
  // so that it is scanned again from its start only a few times: a long
  // record costs time in proportion to its length.
  const std::size_t want = std::max(limits_.block, std::min(pending, limits_.max_record + 2));
  // Room past what is read for the LF that ends the plain scan, and for the
  // slack that may be read past the last record.
  if (buffer_.size() < end_ + want + kRawSlack)
    buffer_.resize(end_ + want + kRawSlack);
  const std::size_t got = source_.Read(buffer_.data() + end_, want);
  end_ += got;
  read_total_ += got;
  buffer_[end_] = '\n';
  if (got == 0) {
    at_end_ = !more_may_follow_;
    return false;
  }
  return true;
}

void CsvReader::Start() {
  started_ = true;
  while (end_ - begin_ < kByteOrderMark.size() && Fill()) {
  }
  const std::string_view start(buffer_.data() + begin_, end_ - begin_);
  if (start.starts_with(kByteOrderMark)) {
    begin_ += kByteOrderMark.size();
    byte_order_mark_ = true;
  }
  // The first record that is not a blank line decides the delimiter, read
  // by the rules that will read it, and must not end in a lone CR.
  for (;;) {
    const std::string_view text(buffer_.data() + begin_, end_ - begin_);
    std::size_t skip = 0;
    for (;;) {
      if (text.substr(skip).starts_with('\n'))
        skip += 1;
      else if (text.substr(skip).starts_with("\r\n"))
        skip += 2;
      else
        break;
    }
    // Blank lines before the header are passed over as they come, however
    // many there are: they are no record.
    next_line_ += static_cast<std::uint64_t>(std::count(text.begin(), text.begin() + skip, '\n'));
    begin_ += skip;
    const std::string_view rest = text.substr(skip);
    if (rest.empty() && at_end_)
      break;  // no record at all
    if (!rest.empty()) {
      const std::optional<char> detected = detect_ ? DetectDelimiter(rest, at_end_) : delimiter_;
      if (detected) {
        const FirstRecord first = ScanFirstRecord(rest, *detected, at_end_);
        if (first.complete) {
          delimiter_ = *detected;
          if (first.nul_at != std::string_view::npos)
            Fail(begin_ + first.nul_at, InputProblem::kNotText);
          if (first.lone_cr)
            Fail(begin_, InputProblem::kLoneCr);
          break;
        }
      }
    }
    const std::size_t before = end_ - begin_;
    Fill();
    if (!at_end_ && end_ - begin_ == before)
      break;  // a paused source: read on as things stand
  }
  for (const char c : {delimiter_, '\n', '\0'}) {
    ends_field_[static_cast<unsigned char>(c)] = true;
    stops_plain_[static_cast<unsigned char>(c)] = true;
  }
  stops_plain_['"'] = true;
}

bool CsvReader::Next() {
  if (!started_)
    Start();
  for (;;) {
    switch (ScanRecord()) {
      case Scan::kRecord:
        return true;
      case Scan::kBlankLine:
        continue;
      case Scan::kNeedMore:
        if (!Fill() && (!at_end_ || begin_ == end_))
          return false;
        continue;
    }
  }
}

// Scans one record from `begin_`. Asks for more input whenever the record
// might go on past what the buffer holds, and then scans it again from its
// start, so that nothing of a partial scan has to survive a refill.
CsvReader::Scan CsvReader::ScanRecord() {
  if (begin_ == end_)
    return Scan::kNeedMore;  // at the end of the input, Next stops
  field_count_ = 0;
  unescaped_.clear();
  // The common record first; anything else takes the quoted scan.
  if (buffer_[begin_] != '"') {
    if (const std::optional<Scan> scan = ScanUnquoted())
      return *scan;
    field_count_ = 0;
  }
  return ScanQuoted();
}

CsvReader::LineEndAt CsvReader::EndOfLine(std::size_t value_begin, std::size_t lf) const {
  if (lf > value_begin && buffer_[lf - 1] == '\r')
    return {lf - 1, "\r\n"};
  return {lf, "\n"};
}

std::size_t CsvReader::PlainStop(std::size_t& field_begin) {
  // Kept in a register while the scan runs, and handed back at its end.
  std::size_t value_begin = field_begin;
  const char* const b = buffer_.data();
  const std::size_t n = end_;
  const char delimiter = delimiter_;
  std::size_t j = value_begin;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: each byte that may stop the scan (a false one
    // above a true one is checked against the table) in turn.
    const std::uint64_t every_delimiter = kEvery(delimiter);
    for (; j + 8 <= n; j += 8) {
      std::uint64_t word;
      std::memcpy(&word, b + j, 8);
      std::uint64_t stops =
          ZeroBytes(word ^ every_delimiter) | ZeroBytes(word ^ kEvery('\n')) | ZeroBytes(word);
      for (; stops != 0; stops &= stops - 1) {
        const std::size_t at = j + static_cast<std::size_t>(std::countr_zero(stops)) / 8;
        if (b[at] == delimiter) {
          AddField(value_begin, at - value_begin, false);
          value_begin = at + 1;
          if (b[value_begin] == '"') {  // (the LF kept past the buffer is readable)
            field_begin = value_begin;
            return value_begin;
          }
        } else if (stops_plain_[static_cast<unsigned char>(b[at])]) {
          field_begin = value_begin;
          return at;
        }
      }
    }
  }
  for (;;) {
    // The LF kept past the end of the buffer stops this at the latest.
    while (!stops_plain_[static_cast<unsigned char>(b[j])])
      ++j;
    if (b[j] != delimiter) {
      field_begin = value_begin;
      return j;
    }
    AddField(value_begin, j - value_begin, false);
    value_begin = ++j;
  }
}

std::optional<CsvReader::Scan> CsvReader::ScanUnquoted() {
  std::size_t value_begin = begin_;
  const std::size_t stop = PlainStop(value_begin);
  if (stop == end_ || buffer_[stop] != '\n')
    return std::nullopt;
  const LineEndAt end = EndOfLine(value_begin, stop);
  AddField(value_begin, end.value_end - value_begin, false);
  return Finish(end.value_end, stop + 1, end.text, 0);
}

CsvReader::FieldScan CsvReader::QuotedField(std::size_t i, std::uint64_t& newlines) {
  const char* const b = buffer_.data();
  const std::size_t n = end_;
  const std::size_t opening = i;
  const std::size_t value_begin = ++i;
  std::size_t segment = i;
  bool escaped = false;
  std::size_t escaped_begin = 0;
  for (;;) {
    while (i < n && b[i] != '"' && b[i] != '\0') {
      newlines += b[i] == '\n';
      ++i;
    }
    if (i == n) {
      if (!at_end_)
        return {FieldScan::kNeedMore};
      if (n - begin_ > limits_.max_record)
        FailTooLong();
      Fail(opening, InputProblem::kNoClosingQuote);
    }
    if (b[i] == '\0')
      Fail(i, InputProblem::kNotText);
    if (i + 1 < n && b[i + 1] == '"') {  // a doubled quote stands for one
      if (!escaped) {
        escaped = true;
        escaped_begin = unescaped_.size();
      }
      unescaped_.append(b + segment, i + 1 - segment);
      i += 2;
      segment = i;
      continue;
    }
    break;  // the closing quote
  }
  if (escaped) {
    unescaped_.append(b + segment, i - segment);
    AddField(escaped_begin, unescaped_.size() - escaped_begin, true);
  } else {
    AddField(value_begin, i - value_begin, false);
  }
  ++i;
  // What follows the closing quote: a delimiter, a line end or the end.
  if (i == n)
    return {at_end_ ? FieldScan::kInputEnd : FieldScan::kNeedMore, i, i};
  if (b[i] == delimiter_)
    return {FieldScan::kDelimiter, i + 1};
  std::size_t lf = i;
  if (b[i] == '\r') {
    if (i + 1 == n && !at_end_)
      return {FieldScan::kNeedMore};
    lf = i + 1;
  }
  if (lf < n && b[lf] == '\n') {
    const LineEndAt end = EndOfLine(i, lf);
    return {FieldScan::kLineEnd, lf + 1, end.value_end, end.text};
  }
  Fail(i, InputProblem::kTextAfterQuote);
}

CsvReader::FieldScan CsvReader::UnquotedField(std::size_t i) {
  const char* const b = buffer_.data();
  const std::size_t n = end_;
  const std::size_t value_begin = i;
  while (i < n && !ends_field_[static_cast<unsigned char>(b[i])])
    ++i;
  if (i == n) {
    if (!at_end_)
      return {FieldScan::kNeedMore};
    AddField(value_begin, i - value_begin, false);
    return {FieldScan::kInputEnd, i, i};
  }
  if (b[i] == '\0')
    Fail(i, InputProblem::kNotText);
  if (b[i] == delimiter_) {
    AddField(value_begin, i - value_begin, false);
    return {FieldScan::kDelimiter, i + 1};
  }
  const LineEndAt end = EndOfLine(value_begin, i);
  AddField(value_begin, end.value_end - value_begin, false);
  return {FieldScan::kLineEnd, i + 1, end.value_end, end.text};
}

CsvReader::Scan CsvReader::ScanQuoted() {
  const std::size_t n = end_;
  std::size_t i = begin_;
  std::uint64_t newlines = 0;  // within quoted fields
  for (;;) {
    const FieldScan field = buffer_[i] == '"' ? QuotedField(i, newlines) : UnquotedField(i);
    switch (field.ended) {
      case FieldScan::kNeedMore:
        return Scan::kNeedMore;
      case FieldScan::kInputEnd:
        return Finish(field.value_end, field.next, {}, newlines);
      case FieldScan::kLineEnd:
        return Finish(field.value_end, field.next, field.line_end, newlines);
      case FieldScan::kDelimiter:
        i = field.next;
        if (i == n) {  // an empty last field, unless more follows
          if (!at_end_)
            return Scan::kNeedMore;
          AddField(i, 0, false);
          return Finish(i, i, {}, newlines);
        }
        break;
    }
  }
}

CsvReader::Scan CsvReader::Finish(std::size_t record_end, std::size_t next,
                                  std::string_view line_end, std::uint64_t newlines) {
  if (record_end - begin_ > limits_.max_record)
    FailTooLong();
  line_ = next_line_;
  next_line_ += newlines + (line_end.empty() ? 0 : 1);
  raw_ = std::string_view(buffer_.data() + begin_, record_end - begin_);
  line_end_ = line_end;
  begin_ = next;
  return raw_.empty() ? Scan::kBlankLine : Scan::kRecord;
}

CsvWriter::CsvWriter(ByteSink& sink, char delimiter, std::string_view line_end, std::size_t block)
    : sink_(sink), delimiter_(delimiter), line_end_(line_end), block_(block) {
  for (const char c : {delimiter, '"', '\n', '\r'})
    needs_quote_[static_cast<unsigned char>(c)] = true;
  buffer_.resize(block_ + 4096);
}

void CsvWriter::Grow(std::size_t size) {
  Flush();
  if (size > buffer_.size())
    buffer_.resize(size);
}

void CsvWriter::Field(std::string_view value) {
  // At most the delimiter, two quotes and every character doubled.
  char* out = Room(3 + 2 * value.size());
  char* const start = out;
  *out++ = delimiter_;
  const bool quote = std::any_of(value.begin(), value.end(), [this](char c) {
    return needs_quote_[static_cast<unsigned char>(c)];
  });
  if (!quote) {
    out = std::copy(value.begin(), value.end(), out);
  } else {
    *out++ = '"';
    for (const char c : value) {
      if (c == '"')
        *out++ = '"';
      *out++ = c;
    }
    *out++ = '"';
  }
  used_ += static_cast<std::size_t>(out - start);
}

void CsvWriter::Flush() {
  if (used_ == 0)
    return;
  sink_.Write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}

}  // namespace orvane::batch
