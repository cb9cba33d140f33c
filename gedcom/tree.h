// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// A family tree read from a GEDCOM file: its people with their events, and
// its families with theirs, and nothing more (notes, sources and the rest are
// read past, so memory grows with the people and families only).
//
// Whatever is wrong with a line is passed over with a warning that names the
// line: a line not of the GEDCOM form, a level that jumps, an unknown or a
// user tag (each such tag is named at its first line and counted at the end),
// a link to a person or family that is not in the file. Only a file that does
// not begin with "0 HEAD" is refused, as not GEDCOM at all.
//
// No line is ever given to the wrong record. A record's first line that is
// plainly one with a blank missing or doubled (`0 @I2@INDI`, `0@I2@ INDI`),
// leading zeros in its level or a byte-order mark before it (two files
// joined) is read as that record, with a warning. One that cannot be read
// (`O @I2@ INDI`, `0 @I2 INDI`) ends the record before it: it and the lines
// up to the next record are passed over with one warning. A file that ends
// without "0 TRLR", or in the middle of a line, is warned of as perhaps
// incomplete.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/encoding.h"
#include "gedcom/line_reader.h"
#include "gedcom/problems.h"

namespace orvane::gedcom {

// Memory: a person takes about 64 bytes and an event 32, besides the text
// of the values kept (ids, names, dates and ages); the rest of the file is
// read past. A value continued by CONC and CONT is cut at 1 MiB.

// Where a line stands in the file, for a copy that adds lines after it.
struct LinePlace {
  std::uint64_t number = 0;
  LineEnd end = LineEnd::kNone;
};

// The text of a tree's values, ids and names, kept in large blocks that
// never move, so that views into it stay valid as long as the tree.
class TextStore {
 public:
  // A copy of `text`.
  std::string_view Add(std::string_view text);
  // `value` (the last text added, or any other) with `more` after it.
  std::string_view Extend(std::string_view value, std::string_view more);
  // Takes over the blocks of `other`: views into them stay valid.
  void Adopt(TextStore&& other);

 private:
  static constexpr std::size_t kBlock = std::size_t{4} << 20;
  char* Room(std::size_t size);
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_size_ = 0, used_ = 0;  // of the last block
  std::size_t next_block_ = std::size_t{2} << 10;
};

// A person's event or attribute, in 32 bytes: its values are the file's
// bytes (blanks at either end left out) in the tree's TextStore.
class Event {
 public:
  Event() = default;
  Event(std::uint8_t tag, LinePlace place)
      : line_(static_cast<std::uint32_t>(place.number)), tag_(tag), end_(place.end) {}
  std::string_view tag() const;
  std::string_view date() const { return {date_, date_size_}; }
  std::string_view age() const { return {age_, age_size_}; }
  LinePlace place() const { return {line_, end_}; }  // of the event's own line
  void MoveDown(std::uint64_t lines) { line_ += static_cast<std::uint32_t>(lines); }
  bool has_date_line() const { return has_date_line_; }  // a DATE line, empty or not

  void set_date(std::string_view v) {
    date_ = v.data();
    date_size_ = static_cast<std::uint32_t>(v.size());
    has_date_line_ = true;
  }
  void set_age(std::string_view v) {
    age_ = v.data();
    age_size_ = static_cast<std::uint32_t>(v.size());
  }

 private:
  const char* date_ = nullptr;
  const char* age_ = nullptr;
  std::uint32_t date_size_ = 0, age_size_ = 0;
  std::uint32_t line_ = 0;
  std::uint8_t tag_ = 0;  // in kPersonEventTags
  LineEnd end_ = LineEnd::kNone;
  bool has_date_line_ = false;
};

// The events and attributes read for a person, and for a family; Event's
// tag is its place in the first.
inline constexpr std::array<std::string_view, 37> kPersonEventTags = {
    "BIRT", "CHR",  "DEAT", "BURI", "CREM", "ADOP", "BAPM", "BARM", "BASM", "BLES",
    "CHRA", "CONF", "FCOM", "ORDN", "NATU", "EMIG", "IMMI", "CENS", "PROB", "WILL",
    "GRAD", "RETI", "EVEN", "CAST", "DSCR", "EDUC", "IDNO", "NATI", "NCHI", "NMR",
    "OCCU", "PROP", "RELI", "RESI", "SSN",  "TITL", "FACT"};
inline constexpr std::array<std::string_view, 14> kFamilyEventTags = {
    "ANUL", "CENS", "DIV",  "DIVF", "ENGA", "MARB", "MARC",
    "MARR", "MARL", "MARS", "RESI", "EVEN", "NCHI", "FACT"};

inline std::string_view Event::tag() const {
  return kPersonEventTags[tag_];
}

struct Person {
  std::string_view id;          // without the @ signs
  std::string_view name;        // UTF-8, the surname's slashes taken out, blanks collapsed
  std::size_t first_event = 0;  // in Tree::events
  std::uint32_t event_count = 0;
  LinePlace last_line;           // the record's last line
  std::uint64_t first_line = 0;  // its INDI line
};

struct FamilyEvent {
  std::string_view tag;
  std::string_view date, husband_age, wife_age;
};

// Indices into Tree::people; absent where the link is missing.
struct Family {
  std::string_view id;
  std::optional<std::size_t> husband, wife;
  std::vector<std::size_t> children;
  // Those of the children whose own record links them to the family as
  // adopted, foster or sealed (FAMC with PEDI), not by birth.
  std::vector<std::size_t> not_by_birth;
  std::vector<FamilyEvent> events;
};

struct Tree {
  TextStore text;  // what the views of the records below view
  std::deque<Person> people;
  std::deque<Event> events;  // each person's, one after another
  std::deque<Family> families;
  Charset charset = Charset::kUtf8;
  bool version7 = false;
  ByteForm form = ByteForm::kBytes;
  LineEnd first_line_end = LineEnd::kLf;
  std::uint64_t event_lines = 0;  // people's and families' events, dated or not

  struct EventRange {
    std::deque<Event>::const_iterator first, last;
    auto begin() const { return first; }
    auto end() const { return last; }
  };
  EventRange EventsOf(const Person& p) const {
    const auto begin = events.begin() + static_cast<std::ptrdiff_t>(p.first_event);
    return {begin, begin + p.event_count};
  }
};

using Warn = std::function<void(const Warning& warning)>;

struct ReadResult {
  std::optional<Tree> tree;
  TreeError error = TreeError::kNone;  // why there is no tree
};

// Reads the tree a block at a time on the calling thread: `in` need not be
// a file that can be read again (standard input from a pipe). `warn` is
// called on the calling thread, in the order of the file.
ReadResult ReadTree(std::istream& in, const Warn& warn);
ReadResult ReadTree(std::istream& in, const Warn& warn, LineReader::Limits limits);

// Bytes that several threads can read at once, each from an offset of its
// own (a file in memory, or one read with positioned reads).
class PieceSource {
 public:
  virtual ~PieceSource() = default;
  virtual std::uint64_t Size() const = 0;
  // Up to `size` bytes from `offset`, fewer only at the end. What it throws
  // is thrown again on the thread that called ReadTree.
  virtual std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) = 0;
};

struct ReadOptions {
  LineReader::Limits limits;
  // Threads for the reading: 0 as many as the process may run on (up to 8).
  unsigned threads = 0;
  // The least a thread reads: a smaller tree is read on fewer threads, one
  // under twice this.
  std::uint64_t min_piece = std::uint64_t{4} << 20;
  // Where not empty, the file is cut at these offsets (rising, each the
  // start of a line that plainly begins a record, as CutPoints gives them),
  // a thread for each piece, in place of the cuts the threads call for: a
  // test's way of putting a cut anywhere.
  std::vector<std::uint64_t> cuts;
};

// Reads the tree on several threads: the file is cut at lines that plainly
// begin a record ("0 @I7@ INDI") into a piece for each thread, the pieces
// are read at once, and their trees joined in the order of the file, so
// that the tree and the warnings (their lines and their order) are those of
// the reading above. UTF-16 is read on one thread. A thread that cannot be
// started leaves its piece to the calling thread; running out of memory
// throws std::bad_alloc on the calling thread.
ReadResult ReadTree(PieceSource& source, const Warn& warn, const ReadOptions& options);
ReadResult ReadTree(std::string_view bytes, const Warn& warn, const ReadOptions& options);

// Where ReadTree cuts `source` for `pieces` threads: the offsets of the
// first lines of the pieces after the first, rising. A share of the file
// with no line that plainly begins a record gives no cut.
std::vector<std::uint64_t> CutPoints(PieceSource& source, std::size_t pieces);
std::vector<std::uint64_t> CutPoints(std::string_view bytes, std::size_t pieces);

// "Veit /Bach/" -> "Veit Bach": the slashes around the surname taken out,
// blanks collapsed; any other slash stays ("http://x").
std::string CleanName(std::string_view utf8);

}  // namespace orvane::gedcom
