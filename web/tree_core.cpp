// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the page's tree worker runs: a whole family tree read and reckoned by
// the GEDCOM library, its report kept here for the worker's questions (the
// table's cells, the order of a sorted and filtered view, one person's life
// for the time line) and its two downloads, the report as delimited text and
// the annotated copy, rendered by the library's own renderers.
//
// The script words nothing of it and decides nothing: the summary and the
// warnings go out as counts and texts (JSON), the cells as one block of
// UTF-8 with their offsets, the order as row numbers.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/date_value.h"
#include "gedcom/problems.h"
#include "gedcom/report.h"

namespace orvane::web {
namespace {

constexpr std::size_t kColumnCount = gedcom::kColumns.size();

// clang-format off
EM_JS(void, OrvaneTreeProgress, (double done, double total), {
  if (typeof Module["onTreeProgress"] === "function")
    Module["onTreeProgress"](done, total);
});
// A piece of a download (0 the report, 1 the annotated copy), handed to the
// worker as a copy of its own.
EM_JS(void, OrvaneTreePiece, (int which, const char* at, double size), {
  Module["onTreePiece"](which, HEAPU8.slice(at, at + size));
});
// clang-format on

// How far the reckoning has come, in people.
void ReckoningProgress(std::size_t done, std::size_t people) {
  OrvaneTreeProgress(static_cast<double>(done), static_cast<double>(people));
}

// A JSON string of UTF-8 text.
void AppendJson(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      constexpr char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// Text folded for a filter and a sort that ignore case and accents: ASCII
// letters in small letters, and the letters of Latin-1 and Latin Extended-A
// (two bytes of UTF-8), which cover the names of most trees, as their plain
// letters ("Élise" "elise", "Søren" "soren", "Straße" "strasse", "Œ" "oe");
// other characters are kept as they are.
//
// The plain letters of U+00C0 to U+00FF and of U+0100 to U+017F; "*" keeps
// the character, and A, T, S, I and O stand for ae, th, ss, ij and oe.
constexpr std::string_view kLatin1Plain =
    "aaaaaaAceeeeiiiidnooooo*ouuuuyTSaaaaaaAceeeeiiiidnooooo*ouuuuyTy";
constexpr std::string_view kExtendedAPlain =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiIIjjkkkllllllllllnnnnnnnnnooooooOOrrrrrr"
    "ssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatin1Plain.size() == 64 && kExtendedAPlain.size() == 128);

void AppendFolded(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c | 0x20);
      continue;
    }
    if (c < 0xc3 || c > 0xc5 || i + 1 >= text.size() ||
        (static_cast<unsigned char>(text[i + 1]) & 0xc0) != 0x80) {
      out += text[i];
      continue;
    }
    const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
    const char plain = code < 0x100 ? (code >= 0xc0 ? kLatin1Plain[code - 0xc0] : '*')
                                    : kExtendedAPlain[code - 0x100];
    switch (plain) {
      case '*':
        out += text.substr(i, 2);
        break;
      case 'A':
        out += "ae";
        break;
      case 'T':
        out += "th";
        break;
      case 'S':
        out += "ss";
        break;
      case 'I':
        out += "ij";
        break;
      case 'O':
        out += "oe";
        break;
      default:
        out += plain;
    }
    ++i;
  }
}

std::string Folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(text, out);
  return out;
}

// The first and the last day a date value allows, as serial days; absent
// for a date that is not reckoned.
struct Days {
  std::optional<std::int32_t> first, last;
};

Days DaysOf(std::string_view date) {
  const gedcom::DateValue v = gedcom::ParseDate(date);
  Days d;
  if (v.status != gedcom::DateValue::Status::kReckoned)
    return d;
  if (v.span.first)
    d.first = v.span.first->serial;
  if (v.span.last)
    d.last = v.span.last->serial;
  return d;
}

// A span of the birth_estimated column: "CAL 6 JUN 1801", "BET 7 JUN 1800
// AND 6 JUN 1801", "AFT ...", "BEF ...", all dates the library reads back.
Days EstimateDays(std::string_view text) {
  if (text.starts_with("CAL "))
    text.remove_prefix(4);
  return DaysOf(text);
}

// The youngest age of an age text ("40y 2m", or the reckoned "39y 0m 1d to
// 40y 11m 30d"), as a number that sorts as ages do.
std::optional<std::int64_t> AgeKey(std::string_view text) {
  if (const auto to = text.find(" to "); to != std::string_view::npos)
    text = text.substr(0, to);
  const gedcom::AgeValue v = gedcom::ParseAge(text);
  if (v.status != gedcom::AgeValue::Status::kRead)
    return std::nullopt;
  const gedcom::AgeCounts a = v.youngest ? *v.youngest : gedcom::AgeCounts{};
  return (std::int64_t{a.years} * 12 + a.months) * 31 + a.days;
}

// "I2" before "I10": a text split into its runs of digits and the rest,
// the digits compared as numbers.
int NaturalCompare(std::string_view a, std::string_view b) {
  // Most texts differ before any digit: compared as bytes at once.
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const std::size_t common = std::min(a.size(), b.size());
  std::size_t m = 0;
  while (m < common && a[m] == b[m])
    ++m;
  const bool digits_near =
      (m > 0 && digit(a[m - 1])) || (m < a.size() && digit(a[m])) || (m < b.size() && digit(b[m]));
  if (!digits_near) {
    if (m == common)
      return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    return static_cast<unsigned char>(a[m]) < static_cast<unsigned char>(b[m]) ? -1 : 1;
  }
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (digit(a[i]) && digit(b[j])) {
      std::size_t ie = i, je = j;
      while (ie < a.size() && digit(a[ie]))
        ++ie;
      while (je < b.size() && digit(b[je]))
        ++je;
      std::string_view na = a.substr(i, ie - i), nb = b.substr(j, je - j);
      while (na.size() > 1 && na[0] == '0')
        na.remove_prefix(1);
      while (nb.size() > 1 && nb[0] == '0')
        nb.remove_prefix(1);
      if (na.size() != nb.size())
        return na.size() < nb.size() ? -1 : 1;
      if (const int c = na.compare(nb); c != 0)
        return c < 0 ? -1 : 1;
      i = ie;
      j = je;
      continue;
    }
    if (a[i] != b[j])
      return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
    ++i;
    ++j;
  }
  if (i < a.size())
    return 1;
  return j < b.size() ? -1 : 0;
}

// One tree read in the worker, with what the page has asked of it so far.
struct TreeRun {
  // The file's bytes, kept for the annotated copy.
  std::unique_ptr<char, decltype(&std::free)> file{nullptr, &std::free};
  std::size_t file_size = 0;
  gedcom::Report report;
  std::vector<std::size_t> person_of;  // the person of each row
  std::vector<std::uint32_t> kinds;    // the problem kinds of each row, a bit for each
  std::string cells;                   // every row's eight cells, one after the other
  std::vector<std::uint32_t> edges;    // where each cell begins, and the end
  std::vector<std::uint32_t> order;    // the last view asked for
  // Sort keys of a column, made when it is first sorted by.
  std::vector<std::vector<std::int64_t>> number_keys{kColumnCount};
  std::vector<std::vector<std::uint32_t>> text_ranks{kColumnCount};  // see TextRanks
};
static_assert(gedcom::kProblemKinds <= 32);

std::unique_ptr<TreeRun> run;
std::string message;   // why the last reading gave no tree
std::string returned;  // the text last handed back

std::string_view Cell(const gedcom::ReportRow& r, std::size_t column) {
  switch (column) {
    case 0:
      return r.id;
    case 1:
      return r.name;
    case 2:
      return r.event;
    case 3:
      return r.date;
    case 4:
      return r.age;
    case 5:
      return r.age_reckoned;
    case 6:
      return r.birth_estimated;
    default:
      return r.problem;
  }
}

// Reads and reckons the tree of `bytes` and lays out its cells. Returns
// false with `message` for a file that is no tree.
bool Reckon(TreeRun& t, std::string_view bytes) {
  gedcom::ReportSettings settings;
  settings.threads = 1;  // the worker is one thread
  settings.progress = ReckoningProgress;
  t.report = gedcom::MakeReport(bytes, settings);
  if (t.report.error != gedcom::TreeError::kNone) {
    message = gedcom::TreeErrorText(t.report.error);
    return false;
  }
  const std::vector<gedcom::ReportRow>& rows = t.report.rows;
  const std::deque<gedcom::Person>& people = t.report.tree.people;

  // The person of each row: the rows come person by person, in file order.
  t.person_of.reserve(rows.size());
  t.kinds.reserve(rows.size());
  std::size_t person = 0;
  for (const gedcom::ReportRow& r : rows) {
    while (person + 1 < people.size() && people[person].id != r.id)
      ++person;
    t.person_of.push_back(person);
    std::uint32_t bits = 0;
    for (std::size_t k = 0; k < gedcom::kProblemKinds; ++k)
      if (r.problems.Has(static_cast<gedcom::ProblemKind>(k)))
        bits |= std::uint32_t{1} << k;
    t.kinds.push_back(bits);
  }

  // The cells, for the table.
  std::size_t size = 0;
  for (const gedcom::ReportRow& r : rows)
    for (std::size_t c = 0; c < kColumnCount; ++c)
      size += Cell(r, c).size();
  if (size > std::numeric_limits<std::uint32_t>::max())
    throw std::bad_alloc();
  t.cells.reserve(size);
  t.edges.reserve(rows.size() * kColumnCount + 1);
  for (const gedcom::ReportRow& r : rows) {
    for (std::size_t c = 0; c < kColumnCount; ++c) {
      t.edges.push_back(static_cast<std::uint32_t>(t.cells.size()));
      t.cells += Cell(r, c);
    }
  }
  t.edges.push_back(static_cast<std::uint32_t>(t.cells.size()));

  return true;
}

// The summary and the warnings as JSON for the page to word: the counts,
// the problems and warnings of each kind that occurs (its words from the
// library's table and its number, the bit of `kinds`), and every warning.
std::string SummaryJson(const TreeRun& t) {
  const gedcom::ReportSummary& s = t.report.summary;
  std::string j =
      "{\"people\":" + std::to_string(s.people) + ",\"families\":" + std::to_string(s.families) +
      ",\"events\":" + std::to_string(s.events) + ",\"rows\":" + std::to_string(s.rows) +
      ",\"problemRows\":" + std::to_string(s.rows_with_problems) +
      ",\"rowsEstimated\":" + std::to_string(s.rows_estimated) +
      ",\"birthsEstimated\":" + std::to_string(s.births_estimated) + ",\"problems\":[";
  bool first = true;
  for (std::size_t k = 0; k < gedcom::kProblemKinds; ++k) {
    if (s.problems[k] == 0)
      continue;
    if (!first)
      j += ',';
    first = false;
    j += "{\"kind\":" + std::to_string(k) + ",\"text\":";
    AppendJson(j, gedcom::kProblemTexts[k]);
    j += ",\"count\":" + std::to_string(s.problems[k]) + "}";
  }
  j += "],\"warningKinds\":[";
  first = true;
  for (std::size_t k = 0; k < gedcom::kWarningKinds; ++k) {
    if (s.warnings[k] == 0)
      continue;
    if (!first)
      j += ',';
    first = false;
    j += "{\"kind\":" + std::to_string(k) + ",\"text\":";
    AppendJson(j, gedcom::kWarningTexts[k]);
    j += ",\"count\":" + std::to_string(s.warnings[k]) + "}";
  }
  j += "],\"warnings\":[";
  first = true;
  for (const gedcom::Warning& w : t.report.warnings) {
    if (!first)
      j += ',';
    first = false;
    j += "{\"line\":" + std::to_string(w.line) + ",\"text\":";
    AppendJson(j, w.message);
    j += '}';
  }
  j += "]}";
  return j;
}

// Keys of the numeric columns: the date columns by their first day (else
// their last), the ages by the youngest age; rows without one after all
// others.
const std::vector<std::int64_t>& NumberKeys(TreeRun& t, std::size_t column) {
  std::vector<std::int64_t>& keys = t.number_keys[column];
  if (!keys.empty() || t.report.rows.empty())
    return keys;
  constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  keys.resize(t.report.rows.size(), kNone);
  for (std::size_t i = 0; i < t.report.rows.size(); ++i) {
    const std::string_view cell = Cell(t.report.rows[i], column);
    if (cell.empty())
      continue;
    if (column == 3 || column == 6) {
      const Days d = column == 3 ? DaysOf(cell) : EstimateDays(cell);
      if (d.first)
        keys[i] = *d.first;
      else if (d.last)
        keys[i] = *d.last;
    } else if (const auto age = AgeKey(cell)) {
      keys[i] = *age;
    }
  }
  return keys;
}

// The place of each row's cell among all the column's cells, made when the
// column is first sorted by: texts compared folded, their digits as numbers,
// then as written; equal cells share a place, empty ones are last.
const std::vector<std::uint32_t>& TextRanks(TreeRun& t, std::size_t column) {
  std::vector<std::uint32_t>& ranks = t.text_ranks[column];
  const std::vector<gedcom::ReportRow>& rows = t.report.rows;
  if (!ranks.empty() || rows.empty())
    return ranks;
  std::vector<std::string> keys;
  keys.reserve(rows.size());
  for (const gedcom::ReportRow& r : rows)
    keys.push_back(Folded(Cell(r, column)));
  std::vector<std::uint32_t> all(rows.size());
  for (std::size_t i = 0; i < all.size(); ++i)
    all[i] = static_cast<std::uint32_t>(i);
  const auto compare = [&](std::uint32_t a, std::uint32_t b) {
    const int order = NaturalCompare(keys[a], keys[b]);
    return order != 0 ? order : NaturalCompare(Cell(rows[a], column), Cell(rows[b], column));
  };
  std::sort(all.begin(), all.end(),
            [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });
  ranks.assign(rows.size(), std::numeric_limits<std::uint32_t>::max());
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (i > 0 && compare(all[i - 1], all[i]) != 0)
      ++rank;
    if (!keys[all[i]].empty())
      ranks[all[i]] = rank;
  }
  return ranks;
}

bool NumericColumn(std::size_t column) {
  return column == 3 || column == 4 || column == 5 || column == 6;
}

// The view: rows that hold `needle` (folded) in their name, id or problem
// and have a problem of kind `kind` (-1 any row, -2 no problem at all, -3
// any problem), problem rows first in file order, or sorted by `column` (-1
// none), each sort stable on that order: texts folded, their digits as
// numbers ("I2" before "I10"), the dates in time, the ages by the youngest
// they allow, empty cells last either way.
void MakeOrder(TreeRun& t, int column, bool descending, std::string_view needle, int kind) {
  const std::string folded_needle = Folded(needle);
  std::string haystack;  // one row's name, id and problem, folded
  t.order.clear();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < t.report.rows.size(); ++i) {
      const gedcom::ReportRow& r = t.report.rows[i];
      const bool problem = !r.problem.empty();
      if (problem != (pass == 0))
        continue;
      if ((kind == -2 && problem) || (kind == -3 && !problem))
        continue;
      if (kind >= 0 && (kind >= static_cast<int>(gedcom::kProblemKinds) ||
                        (t.kinds[i] & (std::uint32_t{1} << kind)) == 0))
        continue;
      if (!folded_needle.empty()) {
        haystack.clear();
        AppendFolded(r.name, haystack);
        haystack += '\x1f';
        AppendFolded(r.id, haystack);
        haystack += '\x1f';
        AppendFolded(r.problem, haystack);
        if (haystack.find(folded_needle) == std::string::npos)
          continue;
      }
      t.order.push_back(static_cast<std::uint32_t>(i));
    }
  }
  if (column < 0 || static_cast<std::size_t>(column) >= kColumnCount)
    return;
  const auto c = static_cast<std::size_t>(column);
  if (NumericColumn(c)) {
    const std::vector<std::int64_t>& keys = NumberKeys(t, c);
    constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
    std::stable_sort(t.order.begin(), t.order.end(), [&](std::uint32_t a, std::uint32_t b) {
      const std::int64_t ka = keys[a], kb = keys[b];
      if (ka == kNone || kb == kNone)
        return kb == kNone && ka != kNone;  // rows without a value last, either way
      return descending ? kb < ka : ka < kb;
    });
    return;
  }
  const std::vector<std::uint32_t>& ranks = TextRanks(t, c);
  constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();
  std::stable_sort(t.order.begin(), t.order.end(), [&](std::uint32_t a, std::uint32_t b) {
    const std::uint32_t ra = ranks[a], rb = ranks[b];
    if (ra == kEmpty || rb == kEmpty)
      return rb == kEmpty && ra != kEmpty;  // empty cells last, either way
    return descending ? rb < ra : ra < rb;
  });
}

// A problem of a child's birth that is about a parent's dates.
bool AboutParents(gedcom::ProblemSet problems) {
  using gedcom::ProblemKind;
  return problems.Has(ProblemKind::kMotherUnder12) || problems.Has(ProblemKind::kFatherUnder12) ||
         problems.Has(ProblemKind::kAfterMotherDeath) ||
         problems.Has(ProblemKind::kYearAfterFatherDeath);
}

void AppendDays(std::string& j, const char* name, const Days& d) {
  j += ",\"";
  j += name;
  j += "\":[";
  j += d.first ? std::to_string(*d.first) : "null";
  j += ',';
  j += d.last ? std::to_string(*d.last) : "null";
  j += ']';
}

// One person's life for the time line: the rows of the person with their
// days, and the people whose dates a problem of theirs is about (the
// parents' births and deaths for the parent checks, the children for those
// of the children's births).
std::string LifeJson(const TreeRun& t, std::size_t row) {
  const std::size_t person = t.person_of[row];
  const gedcom::Person& p = t.report.tree.people[person];
  std::string j = "{\"id\":";
  AppendJson(j, p.id);
  j += ",\"name\":";
  AppendJson(j, p.name);
  j += ",\"rows\":[";
  const auto first = std::lower_bound(t.person_of.begin(), t.person_of.end(), person);
  bool any = false;
  bool parent_problem = false;
  bool spouse_problem = false;
  for (auto it = first; it != t.person_of.end() && *it == person; ++it) {
    const auto i = static_cast<std::size_t>(it - t.person_of.begin());
    const gedcom::ReportRow& r = t.report.rows[i];
    if (any)
      j += ',';
    any = true;
    j += "{\"row\":" + std::to_string(i) + ",\"event\":";
    AppendJson(j, r.event);
    j += ",\"date\":";
    AppendJson(j, r.date);
    j += ",\"age\":";
    AppendJson(j, r.age);
    j += ",\"ageReckoned\":";
    AppendJson(j, r.age_reckoned);
    j += ",\"birthEstimated\":";
    AppendJson(j, r.birth_estimated);
    j += ",\"problem\":";
    AppendJson(j, r.problem);
    AppendDays(j, "days", DaysOf(r.date));
    AppendDays(j, "estimate", EstimateDays(r.birth_estimated));
    j += '}';
    parent_problem |= AboutParents(r.problems);
    spouse_problem |= r.problems.Has(gedcom::ProblemKind::kMarriageAfterSpouseDeath);
  }
  j += "],\"related\":[";
  any = false;
  // The first dated event of `tags` (the first tag, else what stands in for
  // it) of another person.
  const auto related = [&](std::string_view role, std::size_t other,
                           std::initializer_list<std::string_view> tags) {
    const gedcom::Person& o = t.report.tree.people[other];
    for (const std::string_view tag : tags) {
      for (const gedcom::Event& e : t.report.tree.EventsOf(o)) {
        if (e.tag() != tag || e.date().empty())
          continue;
        if (any)
          j += ',';
        any = true;
        j += "{\"role\":";
        AppendJson(j, role);
        j += ",\"name\":";
        AppendJson(j, o.name);
        j += ",\"event\":";
        AppendJson(j, tag);
        j += ",\"date\":";
        AppendJson(j, e.date());
        AppendDays(j, "days", DaysOf(e.date()));
        j += '}';
        return;
      }
    }
  };
  const std::initializer_list<std::string_view> kBirth = {"BIRT", "CHR", "BAPM"};
  const std::initializer_list<std::string_view> kDeath = {"DEAT", "BURI", "CREM"};
  // A child's birth row whose problem is about a parent.
  const auto child_problem = [&](std::size_t child) {
    const auto at = std::lower_bound(t.person_of.begin(), t.person_of.end(), child);
    for (auto it = at; it != t.person_of.end() && *it == child; ++it) {
      if (AboutParents(t.report.rows[static_cast<std::size_t>(it - t.person_of.begin())].problems))
        return true;
    }
    return false;
  };
  for (const gedcom::Family& f : t.report.tree.families) {
    const bool child = std::find(f.children.begin(), f.children.end(), person) != f.children.end();
    if (child && parent_problem) {
      if (f.husband) {
        related("father", *f.husband, kBirth);
        related("father", *f.husband, kDeath);
      }
      if (f.wife) {
        related("mother", *f.wife, kBirth);
        related("mother", *f.wife, kDeath);
      }
    }
    if (f.husband == person || f.wife == person)
      for (const std::size_t c : f.children)
        if (child_problem(c))
          related("child", c, kBirth);
    // A marriage after the spouse's death: that death.
    if (spouse_problem && (f.husband == person || f.wife == person)) {
      const std::optional<std::size_t> spouse = f.husband == person ? f.wife : f.husband;
      if (spouse)
        related("spouse", *spouse, kDeath);
    }
  }
  j += "]}";
  return j;
}

}  // namespace
}  // namespace orvane::web

using namespace orvane;
using namespace orvane::web;

extern "C" {

// Reads and reckons a tree of `size` bytes at `data`, which the glue takes
// over and frees. Returns 0 for a tree, 2 for a file that is no tree
// (`orvane_tree_message` says why), 3 when the browser's memory ran out.
// The summary and the cells are then to be had; the downloads after
// `orvane_tree_render`.
EMSCRIPTEN_KEEPALIVE int orvane_tree_read(char* data, std::size_t size) {
  std::unique_ptr<char, decltype(&std::free)> bytes(data, &std::free);
  run.reset();
  message.clear();
  try {
    auto t = std::make_unique<TreeRun>();
    t->file = std::move(bytes);
    t->file_size = size;
    if (!Reckon(*t, std::string_view(data, size)))
      return 2;
    run = std::move(t);
    return 0;
  } catch (const std::bad_alloc&) {
    return 3;
  }
}

// The two downloads, as orvane-calc gedcom writes them, handed to the
// worker a piece at a time (`onTreePiece`), so that neither is ever whole
// in the core's memory; the file's bytes are let go. Returns 0, or 3 when
// the browser's memory ran out.
EMSCRIPTEN_KEEPALIVE int orvane_tree_render() {
  if (!run)
    return 3;
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  std::string piece;
  const auto flush = [&](int which) {
    if (!piece.empty())
      OrvaneTreePiece(which, piece.data(), static_cast<double>(piece.size()));
    piece.clear();
  };
  try {
    piece.reserve(kPiece + 4096);
    piece = gedcom::CsvHeader(',');
    for (const gedcom::ReportRow& r : run->report.rows) {
      gedcom::AppendCsvRecord(r, ',', piece);
      if (piece.size() >= kPiece)
        flush(0);
    }
    flush(0);
    gedcom::WriteAnnotatedCopy(std::string_view(run->file.get(), run->file_size), run->report,
                               [&](std::string_view bytes) {
                                 piece += bytes;
                                 if (piece.size() >= kPiece)
                                   flush(1);
                               });
    flush(1);
    run->file.reset();
    return 0;
  } catch (const std::bad_alloc&) {
    return 3;
  }
}

EMSCRIPTEN_KEEPALIVE const char* orvane_tree_message() {
  return message.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* orvane_tree_summary() {
  returned = run ? SummaryJson(*run) : "{}";
  return returned.c_str();
}

// The cells: `orvane_tree_cells_size` bytes of UTF-8, and 8 × rows + 1
// offsets into them.
EMSCRIPTEN_KEEPALIVE const char* orvane_tree_cells() {
  return run ? run->cells.data() : "";
}
EMSCRIPTEN_KEEPALIVE std::size_t orvane_tree_cells_size() {
  return run ? run->cells.size() : 0;
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* orvane_tree_edges() {
  return run ? run->edges.data() : nullptr;
}
EMSCRIPTEN_KEEPALIVE std::size_t orvane_tree_edges_count() {
  return run ? run->edges.size() : 0;
}
// The cells are the page's once it has its copy.
EMSCRIPTEN_KEEPALIVE void orvane_tree_release_cells() {
  if (!run)
    return;
  std::string().swap(run->cells);
  std::vector<std::uint32_t>().swap(run->edges);
}

// A view of the rows (see MakeOrder); returns the number of rows in it,
// which `orvane_tree_order_data` then lists. -1 when the memory ran out.
EMSCRIPTEN_KEEPALIVE int orvane_tree_order(int column, int descending, const char* needle,
                                           int kind) {
  if (!run)
    return 0;
  try {
    MakeOrder(*run, column, descending != 0, needle, kind);
    return static_cast<int>(run->order.size());
  } catch (const std::bad_alloc&) {
    run->order.clear();
    return -1;
  }
}
EMSCRIPTEN_KEEPALIVE const std::uint32_t* orvane_tree_order_data() {
  return run ? run->order.data() : nullptr;
}

// The life of the person of a row, as JSON.
EMSCRIPTEN_KEEPALIVE const char* orvane_tree_life(int row) {
  if (!run || row < 0 || static_cast<std::size_t>(row) >= run->report.rows.size())
    returned = "null";
  else
    returned = LifeJson(*run, static_cast<std::size_t>(row));
  return returned.c_str();
}

}  // extern "C"
