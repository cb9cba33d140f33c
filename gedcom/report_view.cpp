// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/report_view.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>

#include "gedcom/date_value.h"

namespace orvane::gedcom {
namespace {

// The plain letters of U+00C0 to U+00FF and of U+0100 to U+017F; "*" keeps
// the character, and A, T, S, I and O stand for ae, th, ss, ij and oe.
constexpr std::string_view kLatin1Plain =
    "aaaaaaAceeeeiiiidnooooo*ouuuuyTSaaaaaaAceeeeiiiidnooooo*ouuuuyTy";
constexpr std::string_view kExtendedAPlain =
    "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiIIjjkkkllllllllllnnnnnnnnnooooooOOrrrrrr"
    "ssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
static_assert(kLatin1Plain.size() == 64 && kExtendedAPlain.size() == 128);

// A Greek letter (U+0370 to U+03FF) in small letters without its accent.
constexpr unsigned GreekSmall(unsigned c) {
  switch (c) {
    case 0x386:  // Ά
    case 0x3ac:  // ά
      return 0x3b1;
    case 0x388:  // Έ
    case 0x3ad:  // έ
      return 0x3b5;
    case 0x389:  // Ή
    case 0x3ae:  // ή
      return 0x3b7;
    case 0x38a:  // Ί
    case 0x3af:  // ί
    case 0x390:  // ΐ
    case 0x3aa:  // Ϊ
    case 0x3ca:  // ϊ
      return 0x3b9;
    case 0x38c:  // Ό
    case 0x3cc:  // ό
      return 0x3bf;
    case 0x38e:  // Ύ
    case 0x3cd:  // ύ
    case 0x3b0:  // ΰ
    case 0x3ab:  // Ϋ
    case 0x3cb:  // ϋ
      return 0x3c5;
    case 0x38f:  // Ώ
    case 0x3ce:  // ώ
      return 0x3c9;
    case 0x3c2:  // final sigma
      return 0x3c3;
    default:
      return c >= 0x391 && c <= 0x3a9 && c != 0x3a2 ? c + 0x20 : c;
  }
}

// A Cyrillic letter (U+0400 to U+04FF) in small letters; "ё" as "е".
constexpr unsigned CyrillicSmall(unsigned c) {
  if (c >= 0x400 && c <= 0x40f)
    c += 0x50;
  else if (c >= 0x410 && c <= 0x42f)
    c += 0x20;
  else if ((c >= 0x460 && c <= 0x481) || (c >= 0x48a && c <= 0x4bf) || (c >= 0x4d0 && c <= 0x4ff))
    c |= 1;  // capitals even, small letters odd
  else if (c >= 0x4c1 && c <= 0x4ce && (c & 1) != 0)
    c += 1;  // capitals odd, small letters even
  else if (c == 0x4c0)
    c = 0x4cf;
  return c == 0x451 ? 0x435 : c;
}

constexpr bool Digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
}
bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The key a folded text sorts by (ASCII letters folded here), compared byte
// for byte: each run of
// digits as '0', its length (one byte below 255; else 255 and four bytes)
// and its digits without leading zeros, so that runs compare by value
// ("i9" before "i10") and a digit still sorts against other characters as
// it did.
void AppendNaturalKey(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size();) {
    if (!Digit(text[i])) {
      out += Lower(text[i++]);
      continue;
    }
    std::size_t begin = i;
    while (begin < text.size() && text[begin] == '0')
      ++begin;
    std::size_t end = begin;
    while (end < text.size() && Digit(text[end]))
      ++end;
    const std::size_t length = end - begin;
    out += '0';
    if (length < 255) {
      out += static_cast<char>(length);
    } else {
      out += static_cast<char>(255);
      for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((std::min<std::size_t>(length, 0xffffffffu) >> shift) & 0xff);
    }
    out.append(text.substr(begin, length));
    i = end;
  }
}

// The first eight bytes of a key as one number, for a sort that compares
// mostly in registers.
std::uint64_t Head(std::string_view key) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < 8; ++i)
    head = (head << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return head;
}

// What a cell sorts by, small for a sort that touches few cache lines: its
// class (a value, text without one, empty), then the first end of its value
// or the first bytes of its text's key; then the value's last end, or the
// whole key and the text as written.
enum Class : std::uint8_t { kValued, kUnvalued, kEmpty };

struct Entry {
  std::uint64_t head = 0;
  std::uint32_t row = 0;
  Class cls = kEmpty;
};

constexpr std::int64_t kOpen = std::numeric_limits<std::int64_t>::max();

// A date's two ends as serial days; an open end is the first or last of
// all days.
std::optional<std::pair<std::int64_t, std::int64_t>> DateEnds(std::string_view text,
                                                              std::size_t column) {
  if (column == kBirthEstimatedColumn && text.starts_with("CAL "))
    text.remove_prefix(4);
  const DateValue v = ParseDate(text);
  if (v.status != DateValue::Status::kReckoned || (!v.span.first && !v.span.last))
    return std::nullopt;
  const std::int64_t last = v.span.last ? v.span.last->serial : kOpen;
  return std::pair{v.span.first ? std::int64_t{v.span.first->serial} : last, last};
}

constexpr std::int64_t AgeNumber(const AgeCounts& a) {
  return (std::int64_t{a.years} * 12 + a.months) * 31 + a.days;
}

// An age's youngest and oldest as numbers that sort as ages do; the
// reckoned "A to B" is read as A, then B.
std::optional<std::pair<std::int64_t, std::int64_t>> AgeEnds(std::string_view text) {
  std::string_view second;
  if (const auto to = text.find(" to "); to != std::string_view::npos) {
    second = text.substr(to + 4);
    text = text.substr(0, to);
  }
  const AgeValue v = ParseAge(text);
  if (v.status != AgeValue::Status::kRead)
    return std::nullopt;
  const std::int64_t young = v.youngest ? AgeNumber(*v.youngest) : 0;
  std::int64_t old = v.oldest ? AgeNumber(*v.oldest) : kOpen;
  if (!second.empty()) {
    const AgeValue w = ParseAge(second);
    if (w.status == AgeValue::Status::kRead && w.youngest)
      old = AgeNumber(*w.youngest);
  }
  return std::pair{young, old};
}

bool DateColumn(std::size_t column) {
  return column == kDateColumn || column == kBirthEstimatedColumn;
}
bool AgeColumn(std::size_t column) {
  return column == 4 || column == 5;
}

std::uint32_t RowCount(const std::vector<ReportRow>& rows) {
  // More rows than a view can number cannot be held in memory anyway.
  if (rows.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::bad_alloc();
  return static_cast<std::uint32_t>(rows.size());
}

}  // namespace

std::string_view CellText(const ReportRow& row, std::size_t column) {
  switch (column) {
    case 0:
      return row.id;
    case 1:
      return row.name;
    case 2:
      return row.event;
    case 3:
      return row.date;
    case 4:
      return row.age;
    case 5:
      return row.age_reckoned;
    case 6:
      return row.birth_estimated;
    default:
      return row.problem;
  }
}

void AppendFolded(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out += Lower(text[i]);
      continue;
    }
    // Only letters of two bytes fold; anything else, and bytes that are no
    // UTF-8, stay as they are.
    if (c < 0xc3 || c > 0xd3 || i + 1 >= text.size() ||
        (static_cast<unsigned char>(text[i + 1]) & 0xc0) != 0x80) {
      out += text[i];
      continue;
    }
    const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3fu);
    ++i;
    if (code >= 0x370) {
      const unsigned small = code < 0x400 ? GreekSmall(code) : CyrillicSmall(code);
      out += static_cast<char>(0xc0 | (small >> 6));
      out += static_cast<char>(0x80 | (small & 0x3f));
      continue;
    }
    if (code >= 0x180) {
      out += text.substr(i - 1, 2);
      continue;
    }
    switch (const char plain =
                code < 0x100 ? kLatin1Plain[code - 0xc0] : kExtendedAPlain[code - 0x100]) {
      case '*':
        out += text.substr(i - 1, 2);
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
  }
}

std::string Folded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendFolded(text, out);
  return out;
}

bool Keeps(RowChoice choice, const ReportRow& row) {
  switch (choice.rows) {
    case RowChoice::Rows::kAll:
      return true;
    case RowChoice::Rows::kWithProblem:
      return !row.problem.empty();
    case RowChoice::Rows::kWithoutProblem:
      return row.problem.empty();
    case RowChoice::Rows::kOfKind:
      return row.problems.Has(choice.kind);
  }
  return true;
}

TextMatch::TextMatch(std::string_view typed) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  const std::size_t begin = typed.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos)
    return;
  typed = typed.substr(begin, typed.find_last_not_of(kBlanks) - begin + 1);
  AppendFolded(typed, needle_);
}

bool TextMatch::Holds(std::string_view haystack) const {
  if (needle_.empty())
    return true;
  // Most cells are ASCII: compared in place, in small letters, until the
  // first byte beyond ASCII, which sends the cell to be folded whole. (A
  // stretch that equals the folded text as it stands holds it folded too.)
  const std::size_t m = needle_.size();
  const char first = needle_[0];
  for (std::size_t i = 0; i < haystack.size(); ++i) {
    const char c = haystack[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      scratch_.clear();
      AppendFolded(haystack, scratch_);
      return scratch_.find(needle_) != std::string::npos;
    }
    if (Lower(c) != first || haystack.size() - i < m)
      continue;
    std::size_t k = 1;
    while (k < m && Lower(haystack[i + k]) == needle_[k])
      ++k;
    if (k == m)
      return true;
  }
  return false;
}

bool TextMatch::Matches(const ReportRow& row) const {
  return Holds(row.id) || Holds(row.name) || Holds(row.problem);
}

ReportView::ReportView(const std::vector<ReportRow>& rows) : rows_(rows) {
  RowCount(rows_);
  Sort(-1, false);
}

const ReportView::Ranks& ReportView::RanksOf(std::size_t column) {
  Ranks& ranks = ranks_[column];
  const std::uint32_t n = RowCount(rows_);
  if (ranks.rank.size() == n)
    return ranks;

  // The column's texts, each once (a tree repeats its names, events, dates
  // and ages many times over), and the text of each row.
  std::unordered_map<std::string_view, std::uint32_t> known;
  std::vector<std::string_view> texts;
  std::vector<std::uint32_t> text_of(n);
  for (std::uint32_t r = 0; r < n; ++r) {
    const std::string_view cell = CellText(rows_[r], column);
    const auto [at, added] = known.try_emplace(cell, static_cast<std::uint32_t>(texts.size()));
    if (added)
      texts.push_back(cell);
    text_of[r] = at->second;
  }
  std::unordered_map<std::string_view, std::uint32_t>().swap(known);
  const auto count = static_cast<std::uint32_t>(texts.size());

  // Each text's class and first key; the last ends of the values, and the
  // keys of the texts to be compared as texts, one after the other.
  std::vector<Entry> entries(count);
  std::vector<std::int64_t> lasts;
  std::string keys, folded;
  std::vector<std::size_t> key_at(std::size_t{count} + 1, 0);
  const bool values = DateColumn(column) || AgeColumn(column);
  if (values)
    lasts.assign(count, 0);
  for (std::uint32_t t = 0; t < count; ++t) {
    Entry& e = entries[t];
    e.row = t;
    const std::string_view cell = texts[t];
    key_at[t] = keys.size();
    if (cell.empty())
      continue;
    if (values) {
      const auto ends = DateColumn(column) ? DateEnds(cell, column) : AgeEnds(cell);
      if (ends) {
        e.cls = kValued;
        // Biased so that the order of the numbers is that of the unsigned.
        e.head = static_cast<std::uint64_t>(ends->first) ^ (std::uint64_t{1} << 63);
        lasts[t] = ends->second;
        continue;
      }
    }
    e.cls = kUnvalued;
    const std::size_t start = keys.size();
    if (Ascii(cell)) {
      AppendNaturalKey(cell, keys);
    } else {
      folded.clear();
      AppendFolded(cell, folded);
      AppendNaturalKey(folded, keys);
    }
    e.head = Head(std::string_view(keys).substr(start));
  }
  key_at[count] = keys.size();
  const auto key = [&](std::uint32_t t) {
    return std::string_view(keys).substr(key_at[t], key_at[t + 1] - key_at[t]);
  };
  // -1, 0 or 1 as a's text sorts before, with or after b's.
  const auto compare = [&](const Entry& a, const Entry& b) -> int {
    if (a.cls != b.cls)
      return a.cls < b.cls ? -1 : 1;
    if (a.head != b.head)
      return a.head < b.head ? -1 : 1;
    if (a.cls == kValued) {
      const std::int64_t la = lasts[a.row], lb = lasts[b.row];
      return la == lb ? 0 : (la < lb ? -1 : 1);
    }
    if (a.cls == kEmpty)
      return 0;
    if (const int c = key(a.row).compare(key(b.row)); c != 0)
      return c < 0 ? -1 : 1;
    const int c = texts[a.row].compare(texts[b.row]);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  };
  std::sort(entries.begin(), entries.end(),
            [&](const Entry& a, const Entry& b) { return compare(a, b) < 0; });

  // The place of each text (texts that compare equal share one), then of
  // each row; the rows in the order of their places, each place's rows in
  // file order (a counting sort).
  std::vector<std::uint32_t> place_of(count);
  std::vector<Class> class_of(count);
  std::uint32_t places = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (i == 0 || compare(entries[i - 1], entries[i]) != 0)
      ++places;
    place_of[entries[i].row] = places - 1;
    class_of[entries[i].row] = entries[i].cls;
  }
  std::vector<std::uint32_t> rank(n), starts(std::size_t{places} + 1, 0);
  std::uint32_t valued = 0, unvalued = 0;
  for (std::uint32_t r = 0; r < n; ++r) {
    rank[r] = place_of[text_of[r]];
    ++starts[rank[r] + 1];
    valued += class_of[text_of[r]] == kValued ? 1 : 0;
    unvalued += class_of[text_of[r]] == kUnvalued ? 1 : 0;
  }
  for (std::uint32_t p = 0; p < places; ++p)
    starts[p + 1] += starts[p];
  std::vector<std::uint32_t> ascending(n);
  for (std::uint32_t r = 0; r < n; ++r)
    ascending[starts[rank[r]]++] = r;
  ranks.ascending.swap(ascending);
  ranks.rank.swap(rank);
  ranks.valued = valued;
  ranks.unvalued = unvalued;
  return ranks;
}

void ReportView::Sort(int column, bool descending) {
  const std::uint32_t n = RowCount(rows_);
  if (column < 0 || static_cast<std::size_t>(column) >= kColumns.size()) {
    column = -1;
    descending = false;
  }
  if (column == column_ && descending == descending_ && sorted_.size() == n)
    return;  // as it is
  std::vector<std::uint32_t> sorted;
  sorted.reserve(n);
  if (column < 0) {
    for (int pass = 0; pass < 2; ++pass)
      for (std::uint32_t r = 0; r < n; ++r)
        if (rows_[r].problem.empty() == (pass == 1))
          sorted.push_back(r);
  } else {
    const Ranks& ranks = RanksOf(static_cast<std::size_t>(column));
    if (!descending) {
      sorted = ranks.ascending;
    } else {
      // The valued rows and then the unvalued ones, each stretch from its
      // last cells to its first, the rows of equal cells in file order; the
      // empty cells still last.
      const std::vector<std::uint32_t>& up = ranks.ascending;
      const auto reversed = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = end; i > begin;) {
          std::size_t j = i - 1;
          while (j > begin && ranks.rank[up[j - 1]] == ranks.rank[up[i - 1]])
            --j;
          sorted.insert(sorted.end(), up.begin() + static_cast<std::ptrdiff_t>(j),
                        up.begin() + static_cast<std::ptrdiff_t>(i));
          i = j;
        }
      };
      reversed(0, ranks.valued);
      reversed(ranks.valued, std::size_t{ranks.valued} + ranks.unvalued);
      sorted.insert(sorted.end(),
                    up.begin() + static_cast<std::ptrdiff_t>(ranks.valued + ranks.unvalued),
                    up.end());
    }
  }
  std::vector<std::uint32_t> shown = Kept(sorted, text_, choice_);
  sorted_.swap(sorted);
  shown_.swap(shown);
  column_ = column;
  descending_ = descending;
}

void ReportView::Filter(std::string_view text, RowChoice choice) {
  std::string kept_text(text);
  std::vector<std::uint32_t> shown = Kept(sorted_, kept_text, choice);
  text_.swap(kept_text);
  choice_ = choice;
  shown_.swap(shown);
}

std::vector<std::uint32_t> ReportView::Kept(const std::vector<std::uint32_t>& order,
                                            std::string_view text, RowChoice choice) const {
  const TextMatch match(text);
  if (match.Empty() && choice.rows == RowChoice::Rows::kAll)
    return order;
  // The rows matched in file order, which reads them one after the other,
  // then taken in the order of the sort.
  std::vector<bool> keep(rows_.size());
  for (std::size_t r = 0; r < rows_.size(); ++r)
    keep[r] = Keeps(choice, rows_[r]) && match.Matches(rows_[r]);
  std::vector<std::uint32_t> kept;
  for (const std::uint32_t r : order)
    if (keep[r])
      kept.push_back(r);
  return kept;
}

}  // namespace orvane::gedcom
