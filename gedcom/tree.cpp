// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/tree.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <streambuf>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "gedcom/reckon.h"

namespace orvane::gedcom {
namespace {

// The tags of GEDCOM 5.5.1 and 7.0.
constexpr std::array<std::string_view, 156> kKnownTags = {
    "ABBR",  "ADDR", "ADR1", "ADR2", "ADR3", "ADOP", "AFN",   "AGE",    "AGNC", "ALIA",  "ANCE",
    "ANCI",  "ANUL", "ASSO", "AUTH", "BAPL", "BAPM", "BARM",  "BASM",   "BIRT", "BLES",  "BLOB",
    "BURI",  "CALN", "CAST", "CAUS", "CENS", "CHAN", "CHAR",  "CHIL",   "CHR",  "CHRA",  "CITY",
    "CONC",  "CONF", "CONL", "CONT", "COPR", "CORP", "CREA",  "CREM",   "CROP", "CTRY",  "DATA",
    "DATE",  "DEAT", "DESC", "DESI", "DEST", "DIV",  "DIVF",  "DSCR",   "EDUC", "EMAIL", "EMIG",
    "ENDL",  "ENGA", "EVEN", "EXID", "FACT", "FAM",  "FAMC",  "FAMF",   "FAMS", "FAX",   "FCOM",
    "FILE",  "FONE", "FORM", "GEDC", "GIVN", "GRAD", "HEAD",  "HEIGHT", "HUSB", "IDNO",  "IMMI",
    "INDI",  "INIL", "LANG", "LATI", "LEFT", "LEGA", "LONG",  "MAP",    "MARB", "MARC",  "MARL",
    "MARR",  "MARS", "MEDI", "MIME", "NAME", "NATI", "NATU",  "NCHI",   "NICK", "NMR",   "NO",
    "NOTE",  "NPFX", "NSFX", "OBJE", "OCCU", "ORDI", "ORDN",  "PAGE",   "PEDI", "PHON",  "PHRASE",
    "PLAC",  "POST", "PROB", "PROP", "PUBL", "QUAY", "REFN",  "RELA",   "RELI", "REPO",  "RESI",
    "RESN",  "RETI", "RFN",  "RIN",  "ROLE", "ROMN", "SCHMA", "SDATE",  "SEX",  "SLGC",  "SLGS",
    "SNOTE", "SOUR", "SPFX", "SSN",  "STAE", "STAT", "SUBM",  "SUBN",   "SURN", "TAG",   "TEMP",
    "TEXT",  "TIME", "TITL", "TOP",  "TRAN", "TRLR", "TYPE",  "UID",    "VERS", "WIDTH", "WIFE",
    "WILL",  "WWW"};

// The tree's events are kPersonEventTags and kFamilyEventTags. The church
// ordinances of the LDS (BAPL, CONL, ENDL, INIL, SLGC, SLGS) are no events of
// a life: they are often done long after it, and are left out.

// What a tag is, found with one look-up a line.
enum TagKind : std::uint8_t { kKnown = 1, kPersonEvent = 2, kFamilyEvent = 4 };

// The tags the reading looks for by name.
enum class TagId : std::uint8_t {
  kOther,
  kHead,
  kIndi,
  kFam,
  kTrlr,
  kConc,
  kCont,
  kChar,
  kGedc,
  kVers,
  kName,
  kFamc,
  kPedi,
  kDate,
  kAge,
  kHusb,
  kWife,
  kChil,
};

constexpr std::array<std::pair<std::string_view, TagId>, 17> kNamedTags = {{
    {"HEAD", TagId::kHead},
    {"INDI", TagId::kIndi},
    {"FAM", TagId::kFam},
    {"TRLR", TagId::kTrlr},
    {"CONC", TagId::kConc},
    {"CONT", TagId::kCont},
    {"CHAR", TagId::kChar},
    {"GEDC", TagId::kGedc},
    {"VERS", TagId::kVers},
    {"NAME", TagId::kName},
    {"FAMC", TagId::kFamc},
    {"PEDI", TagId::kPedi},
    {"DATE", TagId::kDate},
    {"AGE", TagId::kAge},
    {"HUSB", TagId::kHusb},
    {"WIFE", TagId::kWife},
    {"CHIL", TagId::kChil},
}};

// A tag of up to eight characters as one number, to look it up quickly.
constexpr std::uint64_t Packed(std::string_view tag) {
  if (tag.size() > 8)
    return 0;
  std::uint64_t key = 0;
  for (const char c : tag)
    key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

// All that the reading needs of a tag.
struct TagInfo {
  std::uint8_t kind = 0;  // TagKind
  TagId id = TagId::kOther;
  std::uint8_t person_event = 0;  // the place in kPersonEventTags
  std::uint8_t family_event = 0;  // the place in kFamilyEventTags
};

// The known tags in an open-addressed table of packed tags. The packed key
// alone does not tell "INDI" from the same behind NUL bytes: a tag is known
// only where its length matches too.
class TagTable {
 public:
  TagTable() {
    for (const std::string_view t : kKnownTags)
      Add(t).kind |= kKnown;
    for (std::size_t i = 0; i < kPersonEventTags.size(); ++i) {
      TagInfo& info = Add(kPersonEventTags[i]);
      info.kind |= kKnown | kPersonEvent;
      info.person_event = static_cast<std::uint8_t>(i);
    }
    for (std::size_t i = 0; i < kFamilyEventTags.size(); ++i) {
      TagInfo& info = Add(kFamilyEventTags[i]);
      info.kind |= kKnown | kFamilyEvent;
      info.family_event = static_cast<std::uint8_t>(i);
    }
    for (const auto& [tag, id] : kNamedTags)
      Add(tag).id = id;
  }
  TagInfo Find(std::string_view tag) const {
    const std::uint64_t key = Packed(tag);
    if (key == 0)
      return {};
    for (std::size_t i = Slot(key);; i = (i + 1) % kSlots) {
      if (keys_[i] == key)
        return sizes_[i] == tag.size() ? infos_[i] : TagInfo{};
      if (keys_[i] == 0)
        return {};
    }
  }

 private:
  static constexpr std::size_t kSlots = 1024;  // well over the tags, so probes stay short
  static std::size_t Slot(std::uint64_t key) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 54) % kSlots;
  }
  TagInfo& Add(std::string_view tag) {
    const std::uint64_t key = Packed(tag);
    std::size_t i = Slot(key);
    while (keys_[i] != 0 && keys_[i] != key)
      i = (i + 1) % kSlots;
    keys_[i] = key;
    sizes_[i] = static_cast<std::uint8_t>(tag.size());
    return infos_[i];
  }
  std::array<std::uint64_t, kSlots> keys_{};
  std::array<std::uint8_t, kSlots> sizes_{};
  std::array<TagInfo, kSlots> infos_{};
};

const TagTable& Tags() {
  static const TagTable table;
  return table;
}

// Cross-references are short: FNV-1a is enough, and quicker than the
// standard library's hash for them.
struct XrefHash {
  static std::uint64_t Of(std::string_view s) noexcept {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : s)
      h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
  }
  std::size_t operator()(std::string_view s) const noexcept {
    return static_cast<std::size_t>(Of(s));
  }
};

// The people by cross-reference: an open-addressed table of hashes and
// indices into the people, half full at most, the ids compared in the
// people's own text. A slot is 8 bytes (half of a 64-bit hash, and the
// index), so that more of the table stays in the cache.
class PersonIndex {
 public:
  explicit PersonIndex(const std::deque<Person>& people) : people_(people) {
    slots_.resize(1 << 12);
  }
  // Adds person `index` under their id; false when the id is taken.
  bool Add(std::string_view id, std::size_t index) {
    if ((count_ + 1) * 2 > slots_.size())
      Grow();
    const std::uint32_t hash = Short(XrefHash::Of(id));
    std::size_t i = Start(hash);
    for (; slots_[i].index != 0; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].hash == hash && people_[slots_[i].index - 1].id == id)
        return false;
    slots_[i] = {hash, static_cast<std::uint32_t>(index + 1)};
    ++count_;
    return true;
  }
  std::optional<std::size_t> Find(std::string_view id) const {
    const std::uint32_t hash = Short(XrefHash::Of(id));
    for (std::size_t i = Start(hash); slots_[i].index != 0; i = (i + 1) & (slots_.size() - 1))
      if (slots_[i].hash == hash && people_[slots_[i].index - 1].id == id)
        return slots_[i].index - 1;
    return std::nullopt;
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t index = 0;  // the person's index + 1; 0 for an empty slot
  };
  static std::uint32_t Short(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  std::size_t Start(std::uint32_t hash) const {
    return static_cast<std::size_t>((hash * 0x9E3779B97F4A7C15ull) >> 20) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.index == 0)
        continue;
      std::size_t i = Start(s.hash);
      while (slots_[i].index != 0)
        i = (i + 1) & (slots_.size() - 1);
      slots_[i] = s;
    }
  }
  const std::deque<Person>& people_;
  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// Without the blanks at either end (a loop: find_first_not_of looks each
// byte up in its set of two with a call of its own).
std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b != e && Blank(s[b]))
    ++b;
  if (b == e)
    return {};
  while (Blank(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// A pointer value "@F1@" without its @ signs; empty when it is none.
std::string_view Pointer(std::string_view value) {
  value = Trim(value);
  if (value.size() < 3 || value.front() != '@' || value.back() != '@' || value[1] == '#')
    return {};
  return value.substr(1, value.size() - 2);
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A record's first line read loosely: `0 @I2@INDI`, `0@I2@ INDI`,
// `0  @I2@ INDI`, `00 @I2@ INDI` and any of them behind byte-order marks
// (two files joined) are plainly the record they name. Fills `line` and
// says in `odd` what was amiss (empty when nothing); false when the line is
// no level-0 line of that shape.
bool ReadLooseHeader(std::string_view text, Line& line, std::string& odd) {
  odd.clear();
  std::size_t i = 0;
  const std::size_t n = text.size();
  bool mark = false;
  for (;;) {
    while (i < n && Blank(text[i]))
      ++i;
    if (text.substr(i).starts_with(kByteOrderMark)) {
      i += kByteOrderMark.size();
      mark = true;
      continue;
    }
    break;
  }
  const std::size_t digits = i;
  while (i < n && text[i] == '0')
    ++i;
  if (i == digits || (i < n && text[i] >= '1' && text[i] <= '9'))
    return false;
  const std::size_t zeros = i - digits;
  const auto blanks = [&] {
    const std::size_t from = i;
    while (i < n && Blank(text[i]))
      ++i;
    return i - from;
  };
  const std::size_t after_level = blanks();
  std::string_view xref;
  std::size_t after_xref = 1;
  if (i < n && text[i] == '@') {
    std::size_t close = i + 1;
    while (close < n && text[close] != '@' && !Blank(text[close]))
      ++close;
    if (close >= n || text[close] != '@' || close == i + 1)
      return false;
    xref = text.substr(i + 1, close - i - 1);
    i = close + 1;
    after_xref = blanks();
  }
  const std::size_t tag_begin = i;
  while (i < n && !Blank(text[i]))
    ++i;
  const std::string_view tag = text.substr(tag_begin, i - tag_begin);
  if (tag.empty())
    return false;
  for (const char c : tag)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
      return false;
  const auto note = [&](std::string_view what) {
    if (!odd.empty())
      odd += ", ";
    odd += what;
  };
  if (mark)
    note("a byte-order mark before it");
  if (zeros > 1)
    note("leading zeros in its level");
  if (after_level == 0)
    note("no blank after its level");
  else if (after_level > 1)
    note("more than one blank after its level");
  if (!xref.empty()) {
    if (after_xref == 0)
      note("no blank after its cross-reference");
    else if (after_xref > 1)
      note("more than one blank after its cross-reference");
  }
  line.text = text;
  line.well_formed = true;
  line.level = 0;
  line.xref = xref;
  line.tag = tag;
  line.value = i < n ? text.substr(i + 1) : std::string_view{};
  return true;
}

// A line that cannot be read but stands where a record would begin: a level
// 0 followed by what is not a line (`0 @I2 INDI`), a letter O for the zero,
// or something like a cross-reference near the start of what is no level.
bool LooksLikeRecordStart(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (Blank(text[i]) || text.substr(i).starts_with(kByteOrderMark)))
    i += Blank(text[i]) ? 1 : kByteOrderMark.size();
  text.remove_prefix(i);
  if (text.empty())
    return false;
  if (text[0] == '0') {
    const std::size_t digit = text.find_first_not_of('0');
    return digit == std::string_view::npos || text[digit] < '1' || text[digit] > '9';
  }
  if ((text[0] == 'O' || text[0] == 'o') && text.size() > 1 && (Blank(text[1]) || text[1] == '@'))
    return true;
  if (text[0] >= '1' && text[0] <= '9')
    return false;  // a line of another level
  const std::size_t at = text.find('@');
  return at != std::string_view::npos && at <= 3 &&
         text.find('@', at + 1) != std::string_view::npos;
}

enum class Record { kNone, kHead, kPerson, kFamily, kOther, kUnread };

// What a line at some level is, for the lines below it.
enum class Context {
  kIgnore,        // nothing below it matters
  kOdd,           // an unknown or user tag, passed over with all below it
  kHead,          // HEAD
  kHeadGedc,      // HEAD.GEDC
  kPerson,        // INDI
  kPersonEvent,   // INDI.<event>
  kFamily,        // FAM
  kFamilyEvent,   // FAM.<event>
  kFamilySpouse,  // FAM.<event>.HUSB or .WIFE
  kPersonFamc,    // INDI.FAMC
  kCaptured,      // a value that CONC and CONT continue
};

// A family's link to a person, made once the whole file is read.
struct Link {
  std::string_view target;  // in the tree's text
  std::uint64_t line;
  enum class Kind : std::uint8_t { kHusband, kWife, kChild } kind;
  std::size_t family;
};

// Counts of a tag passed over by its key: the line of the first, and how many.
using TagCounts = std::map<std::string, std::pair<std::uint64_t, std::uint64_t>>;

// What a stretch of the file (the whole of it, or a piece) gives: its
// records, and what the whole file's reading needs to join it to the pieces
// before it. Line numbers count from the piece's first line; indices of
// people and families are the piece's own.
struct Piece {
  Tree tree;
  bool charset_named = false;  // tree.charset was named by a CHAR line
  std::vector<Warning> warnings;
  // The warnings said only at a tag's first line in the file: the warning's
  // place in `warnings`, its key, and whether it is a misplaced tag's.
  struct First {
    std::size_t warning;
    std::string key;
    bool misplaced;
  };
  std::vector<First> firsts;
  // For each person, how many warnings came before their first line: a
  // person whose id an earlier piece has is warned of there.
  std::vector<std::uint32_t> person_warning_at;
  std::vector<Link> links;
  std::vector<std::pair<std::size_t, std::string>> not_by_birth;  // person, family
  TagCounts odd_tags, misplaced;
  // Whether its last record of a known tag is the trailer; none where it
  // has none (a record of an unknown tag leaves it as it was).
  std::optional<bool> ended;
  bool cut_short = false;            // its last line has no line end
  std::uint64_t line_ends = 0;       // lines passed, blank ones included
  std::uint64_t last_line = 0;       // the last line read (0: none)
  std::optional<LineEnd> first_end;  // the end of its first line that has one
  TreeError error = TreeError::kNone;
};

class Builder {
 public:
  // `charset_fixed`: the bytes say UTF-8 whatever the CHAR line says.
  explicit Builder(bool charset_fixed) : charset_fixed_(charset_fixed) {}

  void Take(const Line& line);
  // What was read. `last`: the piece ends the file; any other ends before a
  // line that begins a record.
  Piece Finish(bool last);

 private:
  void TakeLine(const Line& line);
  // The end of a stretch of lines passed over after a record's first line
  // that could not be read.
  void EndUnread();
  // Keeps a value, which CONC and CONT lines below may continue; `set`
  // gives it to its record each time it grows.
  // Where a captured value goes: a record's field and the function that
  // sets it (a lambda that captures nothing), cheaper than a std::function
  // made for every value.
  struct Setter {
    void* target = nullptr;
    void (*set)(void* target, std::string_view value) = nullptr;
    explicit operator bool() const { return set != nullptr; }
    void operator()(std::string_view value) const { set(target, value); }
  };
  void Capture(Setter set, std::string_view value, int level) {
    captured_ = tree_.text.Add(value);
    set(captured_);
    capture_ = set;
    captured_level_ = level;
    capture_cut_ = false;
  }
  void CheckTag(const Line& line);
  // A known event under a record it does not belong to: MARR under INDI.
  void Misplaced(const Line& line, std::string_view under, std::string_view belongs);
  // The person's last event is complete: keep it only when it has a date or
  // an age, or is a birth (where an estimate can go).
  void DropDatelessEvent() {
    Person& p = tree_.people.back();
    if (p.event_count == 0)
      return;
    const Event& last = tree_.events.back();
    if (last.date().empty() && last.age().empty() && !last.has_date_line() &&
        last.tag() != "BIRT") {
      tree_.events.pop_back();
      --p.event_count;
      capture_ = {};
    }
  }
  void Say(std::uint64_t line, WarningKind kind, std::string message) {
    piece_.warnings.push_back(Warning{line, kind, std::move(message)});
  }

  bool charset_fixed_;
  Piece piece_;
  Tree& tree_ = piece_.tree;
  std::vector<Context> contexts_;  // by level
  Record record_ = Record::kNone;
  Setter capture_;
  std::string_view captured_;
  bool capture_cut_ = false;
  int captured_level_ = -1;
  bool name_taken_ = false;
  bool charset_named_ = false;
  bool jump_warned_ = false;
  std::optional<bool> ended_;  // the last record of a known tag is the trailer
  bool cut_short_ = false;     // the last line has no line end
  std::uint64_t unread_first_ = 0, unread_lines_ = 0;
  std::string odd_;
  Line repaired_;
  char spouse_ = 0;  // 'H' or 'W' under a family event
  std::vector<Link>& links_ = piece_.links;
  std::string famc_;  // the family of the FAMC line being read
  std::vector<std::pair<std::size_t, std::string>>& not_by_birth_ = piece_.not_by_birth;
  TagCounts& odd_tags_ = piece_.odd_tags;    // first line, count
  TagCounts& misplaced_ = piece_.misplaced;  // the same
};

void Builder::Misplaced(const Line& line, std::string_view under, std::string_view belongs) {
  const std::string key = std::string(line.tag) + " under " + std::string(under);
  auto [it, inserted] = misplaced_.try_emplace(key, line.number, 0);
  ++it->second.second;
  if (inserted)
    piece_.firsts.push_back({piece_.warnings.size(), key, true});
  if (inserted)
    Say(line.number, WarningKind::kMisplacedTag,
        key + ": it belongs to a " + std::string(belongs) + " record; passed over");
}

void Builder::CheckTag(const Line& line) {
  auto [it, inserted] = odd_tags_.try_emplace(std::string(line.tag), line.number, 0);
  ++it->second.second;
  if (inserted)
    piece_.firsts.push_back({piece_.warnings.size(), it->first, false});
  if (inserted)
    Say(line.number, line.tag.starts_with("_") ? WarningKind::kUserTag : WarningKind::kUnknownTag,
        std::string(line.tag.starts_with("_") ? "user tag " : "unknown tag ") +
            std::string(line.tag) + " passed over");
}

void Builder::EndUnread() {
  if (record_ != Record::kUnread)
    return;
  Say(unread_first_, WarningKind::kRecordUnread,
      "cannot read the record that begins here: " + std::to_string(unread_lines_) +
          (unread_lines_ == 1 ? " line" : " lines") + " passed over, up to the next record");
  record_ = Record::kNone;
}

void Builder::Take(const Line& line) {
  // A line without a line end is the file's last. Unless it is the trailer,
  // the file was cut in the middle of it, and its value may be cut too.
  if (line.end == LineEnd::kNone && !line.cut &&
      !(line.well_formed && line.level == 0 && line.tag == "TRLR")) {
    // Said after the warning of a stretch passed over that this line ends,
    // as where the file is cut into pieces before it.
    Line header;
    std::string odd;
    if (!(line.well_formed && line.level > 0) &&
        (line.well_formed || ReadLooseHeader(line.text, header, odd) ||
         LooksLikeRecordStart(line.text)))
      EndUnread();
    Say(line.number, WarningKind::kIncomplete,
        "the file ends in the middle of this line, without 0 TRLR: it may be incomplete");
    cut_short_ = true;  // said once
  }
  if (line.well_formed && line.level > 0) {
    if (record_ == Record::kUnread) {
      ++unread_lines_;
      return;
    }
    TakeLine(line);
    return;
  }
  // A level-0 line, or one that cannot be read.
  if (ReadLooseHeader(line.text, repaired_, odd_)) {
    EndUnread();
    repaired_.number = line.number;
    repaired_.end = line.end;
    repaired_.cut = line.cut;
    if (!odd_.empty())
      Say(line.number, WarningKind::kHeaderRepaired,
          "read as the record " + std::string(repaired_.xref.empty() ? "" : "@") +
              std::string(repaired_.xref) + (repaired_.xref.empty() ? "" : "@ ") +
              std::string(repaired_.tag) + " despite " + odd_);
    TakeLine(repaired_);
    return;
  }
  if (line.well_formed) {
    // A level 0 written with other digits is no level 0 (`000` aside).
    EndUnread();
    TakeLine(line);
    return;
  }
  if (LooksLikeRecordStart(line.text)) {
    // Its lines belong to no record that can be named: none of them may go
    // to the record before it.
    EndUnread();
    if (record_ == Record::kPerson && !tree_.people.empty())
      DropDatelessEvent();
    contexts_.clear();
    capture_ = {};
    record_ = Record::kUnread;
    unread_first_ = line.number;
    unread_lines_ = 1;
    ended_ = false;
    return;
  }
  if (record_ == Record::kUnread) {
    ++unread_lines_;
    return;
  }
  Say(line.number, WarningKind::kNotALine, "not a GEDCOM line, passed over");
}

void Builder::TakeLine(const Line& line) {
  if (line.cut)
    Say(line.number, WarningKind::kLineTooLong, "line too long: only its beginning is read");
  const int level = line.level;
  // Lines added to a person go after the last line of the record.
  if (level > 0 && record_ == Record::kPerson && !tree_.people.empty())
    tree_.people.back().last_line = LinePlace{line.number, line.end};
  const int depth = static_cast<int>(contexts_.size());  // levels open
  if (level > depth) {
    if (!jump_warned_)
      Say(line.number, WarningKind::kLevelJump,
          "level " + std::to_string(level) + " jumps past level " + std::to_string(depth) +
              ", passed over");
    jump_warned_ = true;
    return;
  }
  jump_warned_ = false;
  if (level <= 1 && record_ == Record::kPerson && !tree_.people.empty())
    DropDatelessEvent();
  contexts_.resize(static_cast<std::size_t>(level));
  const Context parent = level == 0 ? Context::kIgnore : contexts_.back();

  // CONC and CONT continue the value of the line above them (at level 0
  // they begin a record of no use, like any other tag there).
  const TagInfo tag = Tags().Find(line.tag);
  if (level > 0 && (tag.id == TagId::kConc || tag.id == TagId::kCont)) {
    if (parent == Context::kCaptured && capture_ && level == captured_level_ + 1) {
      // A value is cut at 1 MiB: no record needs more, and a file that
      // continues one without end would take all memory.
      constexpr std::size_t kMaxValue = std::size_t{1} << 20;
      const std::size_t room = kMaxValue - std::min(kMaxValue, captured_.size());
      const std::size_t wanted = line.value.size() + (tag.id == TagId::kCont ? 1 : 0);
      if (wanted > room && !capture_cut_) {
        Say(line.number, WarningKind::kValueCut,
            "a value continued past 1 MiB: the rest of it is passed over");
        capture_cut_ = true;
      }
      if (!capture_cut_) {
        if (tag.id == TagId::kCont)
          captured_ = tree_.text.Extend(captured_, "\n");
        captured_ = tree_.text.Extend(captured_, line.value);
        capture_(captured_);
      }
    }
    contexts_.push_back(Context::kIgnore);
    return;
  }
  capture_ = {};
  Context context = Context::kIgnore;

  if (parent == Context::kOdd) {
    contexts_.push_back(Context::kOdd);
    return;
  }
  const std::uint8_t kind = tag.kind;
  if (!(kind & kKnown)) {
    CheckTag(line);
    if (level == 0)
      record_ = Record::kOther;
    contexts_.push_back(Context::kOdd);
    return;
  }
  if (level == 0) {
    spouse_ = 0;
    ended_ = tag.id == TagId::kTrlr;
    if (tag.id == TagId::kHead) {
      record_ = Record::kHead;
      context = Context::kHead;
    } else if (tag.id == TagId::kIndi) {
      record_ = Record::kPerson;
      context = Context::kPerson;
      name_taken_ = false;
      Person p;
      p.id = line.xref.empty() ? std::string_view{} : tree_.text.Add(line.xref);
      p.first_event = tree_.events.size();
      p.last_line = LinePlace{line.number, line.end};
      p.first_line = line.number;
      // Whether the id is taken is known once the pieces are joined.
      piece_.person_warning_at.push_back(static_cast<std::uint32_t>(piece_.warnings.size()));
      tree_.people.push_back(p);
    } else if (tag.id == TagId::kFam) {
      record_ = Record::kFamily;
      context = Context::kFamily;
      Family f;
      f.id = line.xref.empty() ? std::string_view{} : tree_.text.Add(line.xref);
      tree_.families.push_back(std::move(f));
    } else {
      record_ = Record::kOther;
    }
    contexts_.push_back(context);
    return;
  }
  if (parent == Context::kIgnore || parent == Context::kCaptured) {
    contexts_.push_back(Context::kIgnore);
    return;
  }
  const std::string_view value = Trim(line.value);
  switch (parent) {
    case Context::kHead:
      if (tag.id == TagId::kChar) {
        const CharsetName name = CharsetFromName(value);
        if (!name.known)
          Say(line.number, WarningKind::kUnknownCharset,
              "character set " + std::string(value) + " is not known; read as UTF-8");
        // A byte-order mark says more than the CHAR line.
        if (!charset_fixed_ && !charset_named_)
          tree_.charset = name.charset;
        charset_named_ = true;
        piece_.charset_named = true;
      } else if (tag.id == TagId::kGedc) {
        context = Context::kHeadGedc;
      }
      break;
    case Context::kHeadGedc:
      if (tag.id == TagId::kVers && value.starts_with("7"))
        tree_.version7 = true;
      break;
    case Context::kPerson: {
      Person& p = tree_.people.back();
      if (tag.id == TagId::kName && !name_taken_) {
        name_taken_ = true;
        Capture({&p, [](void* t, std::string_view v) { static_cast<Person*>(t)->name = v; }},
                line.value, level);
        context = Context::kCaptured;
      } else if ((kind & kFamilyEvent) && !(kind & kPersonEvent)) {
        Misplaced(line, "INDI", "FAM");
      } else if (kind & kPersonEvent) {
        tree_.events.emplace_back(tag.person_event, LinePlace{line.number, line.end});
        ++p.event_count;
        ++tree_.event_lines;
        context = Context::kPersonEvent;
      } else if (tag.id == TagId::kFamc) {
        // The families' own HUSB, WIFE and CHIL lines make the links; a
        // FAMC says only how the child belongs to the family.
        famc_.assign(Pointer(value));
        context = Context::kPersonFamc;
      }
      break;
    }
    case Context::kPersonFamc:
      if (tag.id == TagId::kPedi && !famc_.empty()) {
        std::string kind(value);
        for (char& c : kind)
          c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        if (kind == "ADOPTED" || kind == "FOSTER" || kind == "SEALING")
          not_by_birth_.push_back({tree_.people.size() - 1, std::string(famc_)});
      }
      break;
    case Context::kPersonEvent: {
      Event& e = tree_.events.back();
      if (tag.id == TagId::kDate && !e.has_date_line()) {
        Capture({&e, [](void* t, std::string_view v) { static_cast<Event*>(t)->set_date(v); }},
                value, level);
        context = Context::kCaptured;
      } else if (tag.id == TagId::kAge) {
        Capture({&e, [](void* t, std::string_view v) { static_cast<Event*>(t)->set_age(v); }},
                value, level);
        context = Context::kCaptured;
      }
      break;
    }
    case Context::kFamily: {
      const std::size_t family = tree_.families.size() - 1;
      if (tag.id == TagId::kHusb || tag.id == TagId::kWife || tag.id == TagId::kChil) {
        const std::string_view target = Pointer(value);
        if (target == "VOID") {
          // GEDCOM 7.0's pointer to nobody.
        } else if (target.empty()) {
          Say(line.number, WarningKind::kNotAPointer,
              std::string(line.tag) + " does not point to a person, passed over");
        } else {
          const auto kind = tag.id == TagId::kHusb   ? Link::Kind::kHusband
                            : tag.id == TagId::kWife ? Link::Kind::kWife
                                                     : Link::Kind::kChild;
          links_.push_back(Link{tree_.text.Add(target), line.number, kind, family});
        }
      } else if ((kind & kPersonEvent) && !(kind & kFamilyEvent)) {
        Misplaced(line, "FAM", "INDI");
      } else if (kind & kFamilyEvent) {
        tree_.families.back().events.push_back(
            FamilyEvent{kFamilyEventTags[tag.family_event], {}, {}, {}});
        ++tree_.event_lines;
        context = Context::kFamilyEvent;
      }
      break;
    }
    case Context::kFamilyEvent: {
      FamilyEvent& e = tree_.families.back().events.back();
      if (tag.id == TagId::kDate && e.date.empty()) {
        Capture({&e, [](void* t, std::string_view v) { static_cast<FamilyEvent*>(t)->date = v; }},
                value, level);
        context = Context::kCaptured;
      } else if (tag.id == TagId::kHusb || tag.id == TagId::kWife) {
        spouse_ = tag.id == TagId::kHusb ? 'H' : 'W';
        context = Context::kFamilySpouse;
      }
      break;
    }
    case Context::kFamilySpouse: {
      FamilyEvent& e = tree_.families.back().events.back();
      if (tag.id == TagId::kAge) {
        std::string_view& age = spouse_ == 'H' ? e.husband_age : e.wife_age;
        Capture({&age, [](void* t, std::string_view v) { *static_cast<std::string_view*>(t) = v; }},
                value, level);
        context = Context::kCaptured;
      }
      break;
    }
    default:
      break;
  }
  contexts_.push_back(context);
}

Piece Builder::Finish(bool last) {
  EndUnread();
  // A piece ends before a record's first line, which ends its last person.
  if (!last && record_ == Record::kPerson && !tree_.people.empty())
    DropDatelessEvent();
  piece_.ended = ended_;
  piece_.cut_short = cut_short_;
  return std::move(piece_);
}

// The pieces' trees joined in the order of the file, into the tree and the
// warnings that reading the whole file at once gives.
class Joiner {
 public:
  Joiner() = default;
  Joiner(const Joiner&) = delete;
  Joiner& operator=(const Joiner&) = delete;

  // The next piece in the order of the file; its records are moved out.
  void Add(Piece& piece);
  // The tree, once every piece is added; the warnings go to `warn`, in order.
  Tree Finish(const Warn& warn, unsigned threads);

 private:
  void Say(std::uint64_t line, WarningKind kind, std::string message) {
    warnings_.push_back(Warning{line, kind, std::move(message)});
  }

  Tree tree_;
  PersonIndex person_index_{tree_.people};
  std::vector<Warning> warnings_;
  std::vector<Link> links_;
  std::vector<std::pair<std::size_t, std::string>> not_by_birth_;
  TagCounts odd_tags_, misplaced_;
  bool charset_named_ = false;
  bool pieces_ = false;  // any piece added
  bool ended_ = false, cut_short_ = false;
  std::uint64_t line_ends_ = 0;  // of the pieces added
  std::uint64_t last_line_ = 0;
  std::optional<LineEnd> first_end_;
};

void Joiner::Add(Piece& piece) {
  const std::uint64_t base = line_ends_;
  const std::size_t people_base = tree_.people.size();
  const std::size_t events_base = tree_.events.size();
  const std::size_t family_base = tree_.families.size();
  Tree& from = piece.tree;
  if (people_base == 0 && events_base == 0 && family_base == 0) {
    // The first piece with records: its own, moved whole.
    tree_.people = std::move(from.people);
    tree_.events = std::move(from.events);
    tree_.families = std::move(from.families);
    if (base != 0) {
      for (Person& p : tree_.people) {
        p.first_line += base;
        p.last_line.number += base;
      }
      for (Event& e : tree_.events)
        e.MoveDown(base);
    }
  } else {
    // Moved a block at a time, so that what is freed is taken again.
    while (!from.people.empty()) {
      Person p = from.people.front();
      p.first_line += base;
      p.last_line.number += base;
      p.first_event += events_base;
      tree_.people.push_back(p);
      from.people.pop_front();
    }
    while (!from.events.empty()) {
      tree_.events.push_back(from.events.front());
      tree_.events.back().MoveDown(base);
      from.events.pop_front();
    }
    while (!from.families.empty()) {
      tree_.families.push_back(std::move(from.families.front()));
      from.families.pop_front();
    }
  }
  tree_.text.Adopt(std::move(from.text));
  if (!charset_named_ && piece.charset_named) {
    tree_.charset = from.charset;
    charset_named_ = true;
  }
  tree_.version7 = tree_.version7 || from.version7;
  tree_.event_lines += from.event_lines;

  // The warnings, with those that only the whole file shows: a person whose
  // id an earlier piece has, and no second warning for a tag's first line.
  std::size_t person = 0, first = 0;
  const std::size_t people = tree_.people.size() - people_base;
  for (std::size_t w = 0;; ++w) {
    for (; person < people && piece.person_warning_at[person] == w; ++person) {
      const Person& p = tree_.people[people_base + person];
      if (!p.id.empty() && !person_index_.Add(p.id, people_base + person))
        Say(p.first_line, WarningKind::kDuplicatePerson,
            "person @" + std::string(p.id) + "@ is in the file twice; the first is used");
    }
    if (w == piece.warnings.size())
      break;
    Warning& warning = piece.warnings[w];
    warning.line += base;
    if (first < piece.firsts.size() && piece.firsts[first].warning == w) {
      const Piece::First& f = piece.firsts[first++];
      if ((f.misplaced ? misplaced_ : odd_tags_).contains(f.key))
        continue;  // said at an earlier piece's line
    }
    warnings_.push_back(std::move(warning));
  }
  for (const auto& [key, seen] : piece.odd_tags) {
    auto [it, inserted] = odd_tags_.try_emplace(key, seen.first + base, 0);
    it->second.second += seen.second;
  }
  for (const auto& [key, seen] : piece.misplaced) {
    auto [it, inserted] = misplaced_.try_emplace(key, seen.first + base, 0);
    it->second.second += seen.second;
  }
  for (Link link : piece.links) {
    link.line += base;
    link.family += family_base;
    links_.push_back(link);
  }
  for (auto& [p, family] : piece.not_by_birth)
    not_by_birth_.emplace_back(p + people_base, std::move(family));
  if (!first_end_)
    first_end_ = piece.first_end;
  if (piece.last_line != 0)
    last_line_ = piece.last_line + base;
  if (piece.ended)
    ended_ = *piece.ended;
  cut_short_ = piece.cut_short;
  line_ends_ += piece.line_ends;
  pieces_ = true;
  piece = Piece{};
}

// Runs work(0) to work(count - 1), each on a thread of its own but the
// first, which runs on the calling thread with any that no thread could be
// started for, in rising order. Whatever a piece of work throws is thrown
// here, once all have ended (the first of them by order).
void RunEach(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> failed(count);
  const auto run = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      failed[i] = std::current_exception();
    }
  };
  std::vector<char> here(count, 1);
  std::vector<std::thread> helpers;
  bool threads = true;
  try {
    helpers.reserve(count);
  } catch (const std::bad_alloc&) {
    threads = false;  // all of it here
  }
  for (std::size_t i = 1; i < count && threads; ++i) {
    try {
      helpers.emplace_back(run, i);
      here[i] = 0;
    } catch (const std::system_error&) {
      // No thread: here, in its turn.
    } catch (const std::bad_alloc&) {
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    if (here[i])
      run(i);
  for (std::thread& h : helpers)
    h.join();
  for (const std::exception_ptr& e : failed)
    if (e)
      std::rethrow_exception(e);
}

Tree Joiner::Finish(const Warn& warn, unsigned threads) {
  // The people linked to, looked up a share of the links on each thread
  // (the index + 1; 0 for none), then given to their families in order.
  const std::size_t links = links_.size();
  const std::size_t link_shares = links < 65536 ? 1 : ReckonThreads(threads);
  std::vector<std::uint32_t> linked(links);
  RunEach(link_shares, [&](std::size_t s) {
    for (std::size_t i = links * s / link_shares; i < links * (s + 1) / link_shares; ++i) {
      const std::optional<std::size_t> at = person_index_.Find(links_[i].target);
      linked[i] = at ? static_cast<std::uint32_t>(*at + 1) : 0;
    }
  });
  for (std::size_t i = 0; i < links; ++i) {
    const Link& link = links_[i];
    const std::optional<std::size_t> found =
        linked[i] == 0 ? std::nullopt : std::optional<std::size_t>(linked[i] - 1);
    if (!found) {
      Say(link.line, WarningKind::kNoSuchPerson,
          "no person @" + std::string(link.target) + "@ in the file, passed over");
      continue;
    }
    Family& f = tree_.families[link.family];
    switch (link.kind) {
      case Link::Kind::kHusband:
        if (!f.husband)
          f.husband = found;
        break;
      case Link::Kind::kWife:
        if (!f.wife)
          f.wife = found;
        break;
      case Link::Kind::kChild:
        f.children.push_back(*found);
        break;
    }
  }
  if (!not_by_birth_.empty()) {
    std::unordered_map<std::string_view, std::size_t, XrefHash> family_index;
    for (std::size_t f = 0; f < tree_.families.size(); ++f)
      family_index.try_emplace(tree_.families[f].id, f);
    for (const auto& [person, family] : not_by_birth_) {
      const auto it = family_index.find(family);
      if (it != family_index.end())
        tree_.families[it->second].not_by_birth.push_back(person);
    }
  }
  for (const auto& [key, seen] : misplaced_)
    if (seen.second > 1)
      Say(seen.first, WarningKind::kTagCount,
          key + " passed over on " + std::to_string(seen.second) + " lines in all, the first here");
  for (const auto& [tag, seen] : odd_tags_)
    if (seen.second > 1)
      Say(seen.first, WarningKind::kTagCount,
          (tag.starts_with("_") ? "user tag " : "unknown tag ") + tag + " passed over on " +
              std::to_string(seen.second) + " lines in all, the first here");
  // The names as UTF-8 without the surname's slashes, a share of the people
  // on each thread, each share's new text in a store of its own.
  const std::size_t people = tree_.people.size();
  const std::size_t shares = people < 65536 ? 1 : ReckonThreads(threads);
  std::vector<TextStore> cleaned(shares);
  RunEach(shares, [&](std::size_t s) {
    for (std::size_t i = people * s / shares; i < people * (s + 1) / shares; ++i) {
      Person& p = tree_.people[i];
      const std::string clean = CleanName(ToUtf8(p.name, tree_.charset));
      if (clean != p.name)
        p.name = cleaned[s].Add(clean);
    }
  });
  for (TextStore& store : cleaned)
    tree_.text.Adopt(std::move(store));
  if (!ended_ && !cut_short_)
    Say(last_line_, WarningKind::kIncomplete, "the file ends without 0 TRLR: it may be incomplete");
  for (const Warning& w : warnings_)
    warn(w);
  tree_.first_line_end = first_end_.value_or(LineEnd::kLf);
  return std::move(tree_);
}

// Reads a piece of a file from `reader`. The first piece must begin with
// the header; `charset_fixed` is then found from its bytes.
Piece ReadPiece(LineReader& reader, bool first, bool last, bool charset_fixed) {
  Line line;
  if (first) {
    if (!reader.Next(line) || !line.well_formed || line.level != 0 || line.tag != "HEAD") {
      Piece none;
      none.error = TreeError::kNotGedcom;
      return none;
    }
    charset_fixed = reader.Form() != ByteForm::kBytes || reader.Utf8Mark();
  }
  Builder builder(charset_fixed);
  std::optional<LineEnd> first_end;
  std::uint64_t last_line = 0;
  for (bool more = first; more || reader.Next(line); more = false) {
    if (!first_end && line.end != LineEnd::kNone)
      first_end = line.end;
    last_line = line.number;
    builder.Take(line);
  }
  Piece piece = builder.Finish(last);
  piece.first_end = first_end;
  piece.last_line = last_line;
  piece.line_ends = reader.LineEnds();
  return piece;
}

// A stretch [begin, end) of a PieceSource as a stream's buffer. What the
// source throws ends the stream and is kept.
class RangeBuffer final : public std::streambuf {
 public:
  RangeBuffer(PieceSource& source, std::uint64_t begin, std::uint64_t end)
      : source_(source), offset_(begin), end_(end) {}
  const std::exception_ptr& Failure() const { return failure_; }

 protected:
  int_type underflow() override {
    if (gptr() < egptr())
      return traits_type::to_int_type(*gptr());
    const std::size_t got = ReadSome(buffer_, sizeof buffer_);
    setg(buffer_, buffer_, buffer_ + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
  }
  // A read of a block goes from the source straight to the reader's buffer,
  // not through this one.
  std::streamsize xsgetn(char* s, std::streamsize n) override {
    if (n < static_cast<std::streamsize>(sizeof buffer_) || gptr() < egptr())
      return std::streambuf::xsgetn(s, n);
    std::streamsize done = 0;
    while (done < n) {
      const std::size_t got = ReadSome(s + done, static_cast<std::size_t>(n - done));
      if (got == 0)
        break;
      done += static_cast<std::streamsize>(got);
    }
    return done;
  }

 private:
  // Up to `size` bytes of the stretch at `to`; 0 at its end or once the
  // source has failed.
  std::size_t ReadSome(char* to, std::size_t size) {
    if (failure_ || offset_ >= end_)
      return 0;
    std::size_t got = 0;
    try {
      got = source_.ReadAt(offset_, to,
                           static_cast<std::size_t>(std::min<std::uint64_t>(size, end_ - offset_)));
    } catch (...) {
      failure_ = std::current_exception();
    }
    offset_ = got == 0 ? end_ : offset_ + got;
    return got;
  }
  PieceSource& source_;
  std::uint64_t offset_, end_;
  std::exception_ptr failure_;
  char buffer_[1 << 16];
};

// Bytes in memory as a PieceSource.
class MemorySource final : public PieceSource {
 public:
  explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    if (offset >= bytes_.size())
      return 0;
    const std::size_t n =
        std::min<std::size_t>(size, bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer, bytes_.data() + offset, n);
    return n;
  }

 private:
  std::string_view bytes_;
};

// Whether `text`, from the start of a line, begins a record plainly:
// "0 TAG" or "0 @X@ TAG", one blank between the parts, the tag of letters,
// digits and underscores followed by a blank or the line's end, all within
// `text`. Such a line is read the same whatever came before it, so the file
// can be cut there.
bool PlainRecordStart(std::string_view text) {
  if (!text.starts_with("0 "))
    return false;
  std::size_t i = 2;
  if (i < text.size() && text[i] == '@') {
    std::size_t close = i + 1;
    while (close < text.size() && text[close] != '@' && !Blank(text[close]) &&
           text[close] != '\r' && text[close] != '\n')
      ++close;
    if (close >= text.size() || text[close] != '@' || close == i + 1)
      return false;
    i = close + 1;
    if (i >= text.size() || text[i] != ' ')
      return false;
    ++i;
  }
  const std::size_t tag = i;
  while (i < text.size() &&
         ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z') ||
          (text[i] >= '0' && text[i] <= '9') || text[i] == '_'))
    ++i;
  return i > tag && i < text.size() && (text[i] == ' ' || text[i] == '\r' || text[i] == '\n');
}

// Where the file may be cut, at about `pieces` even stretches: offsets of
// lines that begin a record plainly, each the first after its share's
// start, rising; none where a share has no such line.
std::vector<std::uint64_t> FindCuts(PieceSource& source, std::uint64_t size, std::size_t pieces) {
  std::vector<std::uint64_t> cuts;
  constexpr std::size_t kWindow = 1 << 16, kOverlap = 256;
  std::string window(kWindow, '\0');
  // The window holds the bytes [at, at + got); it is read again only when a
  // candidate's byte before it, or the bytes after it, are not in it.
  std::uint64_t at = 0;
  std::size_t got = 0;
  bool have = false;
  for (std::size_t k = 1; k < pieces; ++k) {
    const std::uint64_t limit = size * (k + 1) / pieces;  // the next share's start
    // Candidates from the share's start, after the last cut.
    std::uint64_t p =
        std::max<std::uint64_t>(size * k / pieces, cuts.empty() ? 1 : cuts.back() + 1);
    while (p < limit) {
      if (!have || p - 1 < at || (got == kWindow && p + kOverlap >= at + got)) {
        at = p - 1;
        got = source.ReadAt(at, window.data(), kWindow);
        have = true;
      }
      const std::string_view w(window.data(), got);
      // In a whole window, the last bytes wait for the next, where a
      // record's first line after them can be seen whole.
      const std::uint64_t checked = got == kWindow ? at + got - kOverlap : at + got;
      bool found = false;
      for (; p < limit && p < checked; ++p) {
        const std::size_t i = static_cast<std::size_t>(p - at);
        const char before = w[i - 1];
        if (before != '\n' && !(before == '\r' && w[i] != '\n'))
          continue;
        if (PlainRecordStart(w.substr(i))) {
          found = true;
          break;
        }
      }
      if (found) {
        cuts.push_back(p);
        break;
      }
      if (got < kWindow)
        break;  // the end of the file
    }
  }
  return cuts;
}

}  // namespace

char* TextStore::Room(std::size_t size) {
  if (size > block_size_ - used_) {
    // Blocks grow from 4 KiB to kBlock, so that a small tree takes little.
    next_block_ = std::min(kBlock, next_block_ * 2);
    block_size_ = std::max(size, next_block_);
    blocks_.push_back(std::make_unique<char[]>(block_size_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  used_ += size;
  return at;
}

std::string_view TextStore::Add(std::string_view text) {
  if (text.empty())
    return {};
  char* at = Room(text.size());
  std::copy(text.begin(), text.end(), at);
  return {at, text.size()};
}

void TextStore::Adopt(TextStore&& other) {
  if (other.blocks_.empty())
    return;
  blocks_.reserve(blocks_.size() + other.blocks_.size());
  for (std::unique_ptr<char[]>& block : other.blocks_)
    blocks_.push_back(std::move(block));
  // New text goes into the room left in the last block taken.
  block_size_ = other.block_size_;
  used_ = other.used_;
  next_block_ = std::max(next_block_, other.next_block_);
  other = TextStore{};
}

std::string_view TextStore::Extend(std::string_view value, std::string_view more) {
  if (more.empty())
    return value;
  // The last text added grows where it stands while its block has room.
  if (!blocks_.empty() && !value.empty() &&
      value.data() + value.size() == blocks_.back().get() + used_ &&
      more.size() <= block_size_ - used_) {
    std::copy(more.begin(), more.end(), blocks_.back().get() + used_);
    used_ += more.size();
    return {value.data(), value.size() + more.size()};
  }
  char* at = Room(value.size() + more.size());
  std::copy(value.begin(), value.end(), at);
  std::copy(more.begin(), more.end(), at + value.size());
  return {at, value.size() + more.size()};
}

std::string CleanName(std::string_view utf8) {
  // The slashes around the surname: the first slash that begins a word or
  // the pair whose second ends one ("Veit /Bach/", "John/Smith/ Jr",
  // "Ann /Bell"); every other slash is the name's own ("http://x").
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  std::size_t open = utf8.find('/');
  std::size_t close = open == std::string_view::npos ? open : utf8.find('/', open + 1);
  const bool opens_word = open != std::string_view::npos && (open == 0 || blank(utf8[open - 1]));
  const bool closes_word =
      close != std::string_view::npos && (close + 1 == utf8.size() || blank(utf8[close + 1]));
  if (close != std::string_view::npos ? !(opens_word || closes_word) : !opens_word)
    open = close = std::string_view::npos;
  std::string out;
  bool pending_blank = false;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const char c = utf8[i];
    if (i == open || i == close || blank(c)) {
      pending_blank = true;
      continue;
    }
    if (pending_blank && !out.empty())
      out += ' ';
    pending_blank = false;
    out += c;
  }
  return out;
}

ReadResult ReadTree(std::istream& in, const Warn& warn) {
  return ReadTree(in, warn, LineReader::Limits{});
}

ReadResult ReadTree(std::istream& in, const Warn& warn, LineReader::Limits limits) {
  LineReader reader(in, limits);
  Piece piece = ReadPiece(reader, true, true, false);
  ReadResult result;
  if (in.bad()) {
    result.error = TreeError::kUnreadable;
    return result;
  }
  if (piece.error != TreeError::kNone) {
    result.error = piece.error;
    return result;
  }
  Joiner joiner;
  joiner.Add(piece);
  Tree tree = joiner.Finish(warn, 1);
  tree.form = reader.Form();
  result.tree = std::move(tree);
  return result;
}

ReadResult ReadTree(PieceSource& source, const Warn& warn, const ReadOptions& options) {
  const std::uint64_t size = source.Size();
  char head[4];
  const Detected detected =
      DetectByteForm(std::string_view(head, source.ReadAt(0, head, sizeof head)));
  std::size_t pieces = 1;
  if (detected.form == ByteForm::kBytes) {
    const std::uint64_t most = size / std::max<std::uint64_t>(options.min_piece, 1);
    pieces = static_cast<std::size_t>(
        std::clamp<std::uint64_t>(most, 1, ReckonThreads(options.threads)));
  }
  std::vector<std::uint64_t> bounds{0};
  if (!options.cuts.empty() && detected.form == ByteForm::kBytes) {
    for (const std::uint64_t cut : options.cuts)
      if (cut > bounds.back() && cut < size)
        bounds.push_back(cut);
  } else if (pieces > 1) {
    for (const std::uint64_t cut : FindCuts(source, size, pieces))
      bounds.push_back(cut);
  }
  bounds.push_back(size);
  pieces = bounds.size() - 1;
  const bool charset_fixed = detected.utf8_mark;  // UTF-16 is read in one piece

  // Each piece is read on its own thread and joined by that thread as soon
  // as the pieces before it are: the thread that took the memory of its
  // records frees it, and takes it again for the joined tree.
  Joiner joiner;
  std::mutex mutex;
  std::condition_variable turn;
  std::size_t next = 0;  // the piece whose turn it is to be joined
  bool failed = false;   // a piece could not be read or joined
  TreeError error = TreeError::kNone;
  bool bad = false;
  ByteForm form = ByteForm::kBytes;
  RunEach(pieces, [&](std::size_t k) {
    std::optional<Piece> piece;
    std::exception_ptr failure;
    try {
      RangeBuffer buffer(source, bounds[k], bounds[k + 1]);
      std::istream in(&buffer);
      std::optional<LineReader> reader;
      if (k == 0)
        reader.emplace(in, options.limits);
      else
        reader.emplace(in, options.limits, Detected{});
      piece = ReadPiece(*reader, k == 0, k + 1 == pieces, charset_fixed);
      if (buffer.Failure())
        failure = buffer.Failure();
      if (k == 0)
        form = reader->Form();
      if (in.bad()) {
        std::lock_guard lock(mutex);
        bad = true;
      }
    } catch (...) {
      failure = std::current_exception();
    }
    std::unique_lock lock(mutex);
    turn.wait(lock, [&] { return next == k; });
    const auto pass = [&] {
      ++next;
      turn.notify_all();
    };
    if (failure || !piece)
      failed = true;
    if (piece && piece->error != TreeError::kNone) {
      error = piece->error;
      failed = true;
    }
    if (!failed) {
      lock.unlock();  // only the piece whose turn it is joins
      try {
        joiner.Add(*piece);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failed = failed || failure;
    }
    pass();
    lock.unlock();
    if (failure)
      std::rethrow_exception(failure);
  });
  ReadResult result;
  if (bad) {
    result.error = TreeError::kUnreadable;
    return result;
  }
  if (error != TreeError::kNone) {
    result.error = error;
    return result;
  }
  Tree tree = joiner.Finish(warn, options.threads);
  tree.form = form;
  result.tree = std::move(tree);
  return result;
}

std::vector<std::uint64_t> CutPoints(PieceSource& source, std::size_t pieces) {
  return FindCuts(source, source.Size(), pieces);
}

std::vector<std::uint64_t> CutPoints(std::string_view bytes, std::size_t pieces) {
  MemorySource source(bytes);
  return CutPoints(source, pieces);
}

ReadResult ReadTree(std::string_view bytes, const Warn& warn, const ReadOptions& options) {
  MemorySource source(bytes);
  return ReadTree(source, warn, options);
}

}  // namespace orvane::gedcom
