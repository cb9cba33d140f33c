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

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/encoding.h"
#include "gedcom/line_reader.h"
#include "gedcom/problems.h"

namespace orvane::gedcom {

// Where a line stands in the file, for a copy that adds lines after it.
struct LinePlace {
  std::uint64_t number = 0;
  LineEnd end = LineEnd::kNone;
};

// A person's event or attribute; the values are the file's bytes, blanks at
// either end left out.
struct Event {
  std::string tag;
  std::string date, age;
  LinePlace place;             // of the event's own line
  bool has_date_line = false;  // a DATE line, empty or not
};

struct Person {
  std::string id;    // without the @ signs
  std::string name;  // UTF-8, slashes taken out, blanks collapsed
  std::vector<Event> events;
  LinePlace last_line;           // the record's last line
  std::uint64_t first_line = 0;  // its INDI line
};

struct FamilyEvent {
  std::string tag;
  std::string date, husband_age, wife_age;
};

// Indices into Tree::people; absent where the link is missing.
struct Family {
  std::string id;
  std::optional<std::size_t> husband, wife;
  std::vector<std::size_t> children;
  // Those of the children whose own record links them to the family as
  // adopted, foster or sealed (FAMC with PEDI), not by birth.
  std::vector<std::size_t> not_by_birth;
  std::vector<FamilyEvent> events;
};

struct Tree {
  std::vector<Person> people;
  std::vector<Family> families;
  Charset charset = Charset::kUtf8;
  bool version7 = false;
  ByteForm form = ByteForm::kBytes;
  LineEnd first_line_end = LineEnd::kLf;
  std::uint64_t event_lines = 0;  // people's and families' events, dated or not
};

using Warn = std::function<void(const Warning& warning)>;

struct ReadResult {
  std::optional<Tree> tree;
  TreeError error = TreeError::kNone;  // why there is no tree
};

ReadResult ReadTree(std::istream& in, const Warn& warn);
ReadResult ReadTree(std::istream& in, const Warn& warn, LineReader::Limits limits);

// "Veit /Bach/" -> "Veit Bach": the slashes around the surname taken out,
// blanks collapsed; any other slash stays ("http://x").
std::string CleanName(std::string_view utf8);

}  // namespace orvane::gedcom
