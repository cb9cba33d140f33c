// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
#include "gedcom/date_value.h"

#include <algorithm>

#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <span>
#include <vector>

#include <date/julian.h>

namespace orvane::gedcom {
namespace {

// Turns date and age text into the spans they allow, and writes days and ages back as text. For a
// date, ParseDate cuts the text into upper-case words with Tokens, ReadDate reads each date among
// them, and FromDates merges their status and flags; ParseDate then fills the span itself, since
// the keyword decides which end stays open. ParseAge scans its text on its own. Bad input comes
// back as a status, and no state outlives a call. Days carry a serial number, so dates of
// different calendars can be compared.
constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// ReadDate only asks whether a word is in this list or the Hebrew one, to give the right reason
// for not reckoning it; the position found is not used.
constexpr std::array<std::string_view, 13> kFrenchMonths = {"VEND", "BRUM", "FRIM", "NIVO", "PLUV",
                                                            "VENT", "GERM", "FLOR", "PRAI", "MESS",
                                                            "THER", "FRUC", "COMP"};
constexpr std::array<std::string_view, 13> kHebrewMonths = {
    "TSH", "CSH", "KSL", "TVT", "SHV", "ADR", "ADS", "NSN", "IYR", "SVN", "TMZ", "AAV", "ELL"};

// Month names written out, which some programs export.
constexpr std::array<std::string_view, 12> kMonthNames = {
    "JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
    "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};

// Gives the position counted from 1, so "JAN" is 1 and "DEC" 12 as month numbers, and 0 can mean
// not found and be tested as false.
template <std::size_t N>
int IndexIn(const std::array<std::string_view, N>& names, std::string_view token) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == token)
      return static_cast<int>(i) + 1;
  return 0;
}

bool AllDigits(std::string_view s) {
  // An empty string is no number: "1731/" must fail in ReadYear rather than give a second year of
  // 0.
  if (s.empty())
    return false;
  for (const char c : s)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// A number of at most `digits` digits; -1 otherwise.
int Number(std::string_view s, std::size_t digits) {
  // The callers' limits of 2, 4 and 5 digits also keep the sum below well inside an int. Leading
  // zeros count as digits.
  if (!AllDigits(s) || s.size() > digits)
    return -1;
  int v = 0;
  for (const char c : s)
    v = v * 10 + (c - '0');
  return v;
}

std::string Upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 become where char is signed.
  for (char& c : out)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The calendars a date may name.
enum class NamedCalendar { kGregorian, kJulian, kFrench, kHebrew, kOther };

// The words of a value, upper case, as views into its upper-case copy. A
// usual date fits the buffers inside; a longer one takes the heap.
class Tokens {
 public:
  explicit Tokens(std::string_view text);
  // Not copyable, because the words and the phrase are views into this object's own buffers; a
  // copy's views would still point into the source.
  Tokens(const Tokens&) = delete;
  Tokens& operator=(const Tokens&) = delete;

  // The span points into this object, so it must not be used after the object is gone.
  std::span<const std::string_view> items() const {
    return more_.empty() ? std::span<const std::string_view>(inside_.data(), count_)
                         : std::span<const std::string_view>(more_);
  }
  std::string_view phrase;  // from a "(" to the end

 private:
  void Push(std::string_view item) {
    // An empty more_ means that the words are still in inside_. The thirteenth word moves the
    // first twelve to the heap, and from then on more_ holds them all, in order.
    if (more_.empty() && count_ < inside_.size()) {
      inside_[count_++] = item;
      return;
    }
    if (more_.empty())
      more_.assign(inside_.begin(), inside_.begin() + count_);
    more_.push_back(item);
  }

  std::array<char, 96> short_{};
  std::string long_;
  std::array<std::string_view, 12> inside_{};
  std::size_t count_ = 0;
  std::vector<std::string_view> more_;
};

Tokens::Tokens(std::string_view text) {
  char* upper = short_.data();
  // The buffer is chosen and sized once, before any view is taken, so nothing moves under the
  // views. Up to 96 bytes stay inside the object.
  if (text.size() > short_.size()) {
    long_.resize(text.size());
    upper = long_.data();
  }
  for (std::size_t c = 0; c < text.size(); ++c)
    upper[c] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[c])));
  const std::string_view u(upper, text.size());
  std::size_t i = 0;
  while (i < u.size()) {
    while (i < u.size() && (u[i] == ' ' || u[i] == '\t'))
      ++i;
    if (i == u.size())
      break;
    // Checked only where a word starts, so a "(" within a word does not begin a phrase. The phrase
    // takes all the rest, blanks and further brackets included.
    if (u[i] == '(') {
      phrase = u.substr(i);
      break;
    }
    std::size_t j = i;
    while (j < u.size() && u[j] != ' ' && u[j] != '\t')
      ++j;
    // "@#DFRENCH R@" holds a blank: the escape runs to its closing "@".
    if (u.substr(i, 2) == "@#" && u[j - 1] != '@') {
      // The search starts after the opening "@#". With no closing "@" the word stays cut at the
      // blank, and ReadDate takes it for a calendar it does not know.
      const std::size_t close = u.find('@', i + 2);
      if (close != std::string_view::npos)
        j = close + 1;
    }
    Push(u.substr(i, j - i));
    i = j;
  }
}

std::string_view Keyword(std::string_view token) {
  std::string_view k = token;
  // Only one dot is dropped, and a lone "." is kept so that a keyword is never empty.
  if (k.size() > 1 && k.back() == '.')
    k.remove_suffix(1);  // "ABT.", "Bef."
  return k;
}

// Both ends are set when the status is kReckoned; FromDates and ParseDate rely on that when they
// read them. The default status is kUnreadable, so a plain {} reports failure.
struct OneDate {
  DateValue::Status status = DateValue::Status::kUnreadable;
  std::string reason;
  std::optional<Day> first, last;
  bool day_given = false;
  DateValue::DualYear dual = DateValue::DualYear::kNone;
  std::string dual_text;
};

OneDate NotReckoned(std::string reason) {
  OneDate d;
  d.status = DateValue::Status::kNotReckoned;
  d.reason = std::move(reason);
  return d;
}

// A year token: a year ("1731"), or a dual year ("1731/32", "1721/2",
// "1815/1816") with the year its second part names.
struct YearToken {
  int year = -1;  // -1: no year
  bool dual = false;
  int second = 0;     // the dual year's other year
  bool next = false;  // ... and it is the year after `year`
};

// A year of -1 tells the caller that the token is no year, also when only one side of the slash is
// bad.
YearToken ReadYear(std::string_view token) {
  YearToken y;
  const std::size_t slash = token.find('/');
  if (slash == std::string_view::npos) {
    y.year = Number(token, 5);
    return y;
  }
  const int first = Number(token.substr(0, slash), 5);
  const std::string_view second_text = token.substr(slash + 1);
  const int second = Number(second_text, 4);
  if (first < 0 || second < 0)
    return y;
  // Ten to the number of digits after the slash: 100 for "32", 10 for "2", 10000 for "1816". The
  // four-digit limit keeps it within an int.
  int scale = 1;
  for (std::size_t k = 0; k < second_text.size(); ++k)
    scale *= 10;
  // The second part stands for the last digits of the other year.
  const int other = first - first % scale + second;
  y.year = first;
  y.dual = true;
  // The added scale carries over a rounded year: for "1799/00", other is 1700, below 1799, so 100
  // is added and 1800 is the next year. For "1731/33", other is 1733, which is not next and is
  // kept as it stands.
  if (other + (other < first ? scale : 0) == first + 1) {
    y.second = first + 1;
    y.next = true;
  } else {
    y.second = other;
  }
  return y;
}

bool IsEpoch(std::string_view t) {
  return t == "BCE" || t == "B.C." || t == "BC" || t == "B.C" || t == "BCE.";
}

// One date of tokens [begin, end): [calendar] [[day] month] year [epoch].
OneDate ReadDate(std::span<const std::string_view> tokens, std::size_t begin, std::size_t end) {
  // Checks run in a set order: the shape of the tokens first, then calendars that are not
  // reckoned, then month, year and day. So five words after "@#DHEBREW@" are unreadable, while
  // three are a Hebrew date whose words are not looked at.
  NamedCalendar calendar = NamedCalendar::kGregorian;
  bool named = false;
  std::string other_name;
  if (begin < end) {
    const std::string_view t = tokens[begin];
    named = true;
    if (t == "@#DGREGORIAN@" || t == "GREGORIAN") {
      calendar = NamedCalendar::kGregorian;
    } else if (t == "@#DJULIAN@" || t == "JULIAN") {
      calendar = NamedCalendar::kJulian;
    } else if (t == "@#DFRENCH R@" || t == "FRENCH_R") {
      calendar = NamedCalendar::kFrench;
    } else if (t == "@#DHEBREW@" || t == "HEBREW") {
      calendar = NamedCalendar::kHebrew;
    } else if (t.starts_with("@#") || t.starts_with("_")) {
      calendar = NamedCalendar::kOther;
      other_name = std::string(t);
    } else {
      named = false;
    }
    if (named)
      ++begin;
  }
  // Nothing is left after the calendar, or the caller passed an empty range, as for "ABT" alone or
  // "BET AND 1801". The check must come before tokens[end - 1] is read.
  if (begin == end)
    return {};
  bool bce = false;
  // At least two tokens are required, so that a year token remains once the epoch is taken off.
  if (end - begin >= 2 && IsEpoch(tokens[end - 1])) {
    bce = true;
    --end;
  }
  const std::size_t count = end - begin;
  if (count > 3)
    return {};
  // Read from the right, since the year is the one part that must be there: "1801", "JUN 1801", "6
  // JUN 1801".
  const std::string_view year_token = tokens[end - 1];
  const std::string_view* month_token = count >= 2 ? &tokens[end - 2] : nullptr;
  const std::string_view* day_token = count == 3 ? &tokens[begin] : nullptr;

  if (calendar == NamedCalendar::kFrench)
    return NotReckoned("French republican calendar");
  if (calendar == NamedCalendar::kHebrew)
    return NotReckoned("Hebrew calendar");
  if (calendar == NamedCalendar::kOther)
    return NotReckoned("calendar " + other_name);
  // 0 stands both for no month given and for an unknown word; the test of month_token below tells
  // them apart.
  const int month = !month_token                     ? 0
                    : IndexIn(kMonths, *month_token) ? IndexIn(kMonths, *month_token)
                                                     : IndexIn(kMonthNames, *month_token);
  if (month_token && month == 0) {
    // A month of another calendar without its calendar named.
    if (IndexIn(kFrenchMonths, *month_token))
      return NotReckoned("French republican calendar");
    if (IndexIn(kHebrewMonths, *month_token))
      return NotReckoned("Hebrew calendar");
    return {};
  }
  const YearToken year_read = ReadYear(year_token);
  int year = year_read.year;
  if (year < 0)
    return {};
  // This must stand after the test for a bad year and before the one for year 0: "XYZ BC" is
  // unreadable, but a well-formed year before the era is only not reckoned.
  if (bce)
    return NotReckoned("a year before the common era");
  if (year == 0)
    return {};
  if (year > 9999)
    return NotReckoned("a year after 9999");
  // 0 means that no day was written, so a written "0" has to be refused here or it would pass for
  // a whole month. Days too large for the month are left to MakeDay.
  const int day = day_token ? Number(*day_token, 2) : 0;
  if (day_token && day < 1)
    return {};
  const Calendar cal =
      calendar == NamedCalendar::kJulian ? Calendar::kJulian : Calendar::kGregorian;
  OneDate d;
  // A dual year is written for the days of 1 JAN to 24 MAR, between the
  // old style's year and the new; there it is the later, new-style year.
  // Elsewhere, or with a second year that is not the next, it is either.
  int first_year = year, last_year = year;
  if (year_read.dual) {
    // A month without a day has day 0, so "MAR 1731/32" counts as in season. "11 FEB 1731/32"
    // gives 1732 for both ends, while "11 JUN 1731/32" runs from 11 JUN 1731 to 11 JUN 1732.
    const bool in_season = month >= 1 && (month <= 2 || (month == 3 && day <= 24));
    if (year_read.next && in_season) {
      first_year = last_year = year_read.second;
    } else {
      first_year = std::min(year, year_read.second);
      last_year = std::max(year, year_read.second);
      d.dual = year_read.next ? DateValue::DualYear::kOutOfSeason : DateValue::DualYear::kNotNext;
      d.dual_text = std::string(year_token);
    }
    // The second year can leave the range though the first was checked: "JAN 9999/00" comes to
    // 10000, and "1/0" to 0.
    if (first_year < 1 || last_year > 9999)
      return {};
  }
  if (day) {
    d.first = MakeDay(cal, first_year, month, day);
    d.last = MakeDay(cal, last_year, month, day);
    d.day_given = true;
  } else if (month) {
    d.first = MakeDay(cal, first_year, month, 1);
    // The length is taken for last_year, as February may differ between the two years of a dual
    // date.
    d.last = MakeDay(cal, last_year, month, DaysInMonth(cal, last_year, month));
  } else {
    d.first = MakeDay(cal, first_year, 1, 1);
    d.last = MakeDay(cal, last_year, 12, 31);
  }
  // Either end failing refuses the whole date: "29 FEB 1732/34" has a real day in 1732 but none in
  // 1734.
  if (!d.first || !d.last)
    return {};  // 31 APR, 29 FEB of a common year
  d.status = DateValue::Status::kReckoned;
  return d;
}

// Merges one date or two, with b null for one. An unreadable date outweighs one that is not
// reckoned, whichever comes first, and the first reason found is kept. The span is left unset for
// ParseDate.
DateValue FromDates(const OneDate& a, const OneDate* b) {
  DateValue v;
  for (const OneDate* d : {&a, b}) {
    if (!d)
      continue;
    if (d->status == DateValue::Status::kUnreadable) {
      v.status = DateValue::Status::kUnreadable;
      return v;
    }
  }
  for (const OneDate* d : {&a, b}) {
    if (d && d->status == DateValue::Status::kNotReckoned) {
      v.status = DateValue::Status::kNotReckoned;
      v.reason = d->reason;
      return v;
    }
  }
  v.status = DateValue::Status::kReckoned;
  v.first_day_given = a.day_given;
  v.last_day_given = (b ? *b : a).day_given;
  for (const OneDate* d : {&a, b}) {
    // DateValue has room for one dual year only, so the first date's is kept when both have one.
    if (d && d->dual != DateValue::DualYear::kNone && v.dual == DateValue::DualYear::kNone) {
      v.dual = d->dual;
      v.dual_text = d->dual_text;
    }
  }
  return v;
}

}  // namespace

std::optional<Day> MakeDay(Calendar calendar, int year, int month, int day) {
  // The ranges are checked before the narrowing casts and the library's month and day types, which
  // hold small values and could wrap a large number into a valid one. ok() then refuses days that
  // the month lacks.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31)
    return std::nullopt;
  Day d;
  d.calendar = calendar;
  d.written = CalendarDate{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                           static_cast<std::int16_t>(day)};
  if (calendar == Calendar::kGregorian) {
    const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                   date::day{static_cast<unsigned>(day)}};
    if (!ymd.ok())
      return std::nullopt;
    d.serial = static_cast<std::int32_t>(date::sys_days(ymd).time_since_epoch().count());
  } else {
    const julian::year_month_day ymd{julian::year{year},
                                     julian::month{static_cast<unsigned>(month)},
                                     julian::day{static_cast<unsigned>(day)}};
    if (!ymd.ok())
      return std::nullopt;
    // The Julian date goes through the same sys_days count as the Gregorian one, which is what
    // makes serials of both calendars comparable.
    d.serial = static_cast<std::int32_t>(date::sys_days(ymd).time_since_epoch().count());
  }
  return d;
}

// The reverse of MakeDay, but without its limit on years: the year is cast to 16 bits, so the
// caller must pass a serial whose year fits.
Day DayInCalendar(std::int32_t serial, Calendar calendar) {
  const date::sys_days days{date::days{serial}};
  Day d;
  d.calendar = calendar;
  d.serial = serial;
  if (calendar == Calendar::kGregorian) {
    const date::year_month_day ymd{days};
    d.written = CalendarDate{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                             static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                             static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()))};
  } else {
    const julian::year_month_day ymd{days};
    d.written = CalendarDate{static_cast<std::int16_t>(static_cast<int>(ymd.year())),
                             static_cast<std::int16_t>(static_cast<unsigned>(ymd.month())),
                             static_cast<std::int16_t>(static_cast<unsigned>(ymd.day()))};
  }
  return d;
}

// The year matters for February: in 1900 it has 28 days in the Gregorian calendar and 29 in the
// Julian. The month must be 1 to 12.
int DaysInMonth(Calendar calendar, int year, int month) {
  const auto m = date::month{static_cast<unsigned>(month)};
  if (calendar == Calendar::kGregorian)
    return static_cast<int>(static_cast<unsigned>(
        date::year_month_day_last{date::year{year}, date::month_day_last{m}}.day()));
  return static_cast<int>(static_cast<unsigned>(julian::year_month_day_last{
      julian::year{year}, julian::month_day_last{julian::month{static_cast<unsigned>(
                              month)}}}.day()));
}

DateValue ParseDate(std::string_view text) {
  // A fresh one each call: a thread_local with buffers is freed wrongly at
  // thread exit by MinGW-w64's runtime.
  const Tokens t(text);
  const std::span<const std::string_view> k = t.items();
  DateValue v;
  if (k.empty()) {
    if (t.phrase.empty())
      return v;  // kEmpty
    v.status = DateValue::Status::kNotReckoned;
    v.reason = "a date phrase";
    return v;
  }
  // Only the comparison drops the dot; k[0] itself is unchanged, so a value without a keyword
  // still reaches ReadDate whole.
  const std::string_view first = Keyword(k[0]);
  const std::size_t n = k.size();
  // Where a keyword stands among the tokens, or n.
  const auto find = [&](std::string_view word, std::size_t from) {
    for (std::size_t i = from; i < n; ++i)
      if (Keyword(k[i]) == word)
        return i;
    return n;
  };
  const auto unreadable = [] {
    DateValue u;
    u.status = DateValue::Status::kUnreadable;
    return u;
  };
  // A phrase belongs to INT only.
  if (!t.phrase.empty() && first != "INT")
    return unreadable();

  if (first == "BET" || first == "FROM") {
    const std::string_view joiner = first == "BET" ? "AND" : "TO";
    // The search starts after the keyword, and a result of n means that there is no joiner, in
    // which case the first date runs to the last word.
    const std::size_t at = find(joiner, 1);
    const OneDate a = ReadDate(k, 1, at);
    // FROM may stand alone and leaves the last day open; BET needs its AND.
    if (at == n) {
      if (first == "BET")
        return unreadable();
      v = FromDates(a, nullptr);
      if (v.status == DateValue::Status::kReckoned)
        v.span.first = a.first;
      return v;
    }
    const OneDate b = ReadDate(k, at + 1, n);
    v = FromDates(a, &b);
    if (v.status == DateValue::Status::kReckoned) {
      // The outermost days are compared, not the first day of each: "BET DEC 1801 AND 1801"
      // passes, since 1 DEC 1801 is not after 31 DEC 1801. Serials allow the two dates to be of
      // different calendars.
      if (a.first->serial > b.last->serial)
        return unreadable();  // the later date first
      v.span.first = a.first;
      v.span.last = b.last;
    }
    return v;
  }
  const bool keyword = first == "ABT" || first == "CAL" || first == "EST" || first == "INT" ||
                       first == "BEF" || first == "AFT" || first == "TO";
  // With no keyword the date starts at word 0. An unknown first word is therefore read as part of
  // the date and normally makes it unreadable.
  const OneDate d = ReadDate(k, keyword ? 1 : 0, n);
  v = FromDates(d, nullptr);
  if (v.status != DateValue::Status::kReckoned)
    return v;
  // "TO 1801" and "BEF 1801" get only 31 DEC 1801 as their last day, "AFT 1801" only 1 JAN 1801 as
  // its first; the other keywords set both ends.
  if (first != "BEF" && first != "TO")
    v.span.first = d.first;
  if (first != "AFT")
    v.span.last = d.last;
  return v;
}

AgeValue ParseAge(std::string_view text) {
  AgeValue a;
  std::string s = Upper(text);
  // Blanks at either end.
  const std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos)
    return a;  // kEmpty
  s = s.substr(b, s.find_last_not_of(" \t") - b + 1);
  // Set ahead, so that each early return below reports failure; only the paths that succeed change
  // it to kRead.
  a.status = AgeValue::Status::kUnreadable;
  if (s == "CHILD") {
    a.status = AgeValue::Status::kRead;
    // Only the oldest age is set, so the youngest stays open, as with "<".
    a.oldest = AgeCounts{8, 0, 0};
    return a;
  }
  if (s == "INFANT") {
    a.status = AgeValue::Status::kRead;
    a.oldest = AgeCounts{1, 0, 0};
    return a;
  }
  if (s == "STILLBORN") {
    a.status = AgeValue::Status::kRead;
    a.to_the_day = true;
    a.youngest = a.oldest = AgeCounts{0, 0, 0};
    return a;
  }
  char bound = 0;
  std::size_t i = 0;
  if (s[0] == '<' || s[0] == '>') {
    bound = s[0];
    i = 1;
  }
  // Numbers with their units, in the order y, m, w, d; blanks between parts.
  constexpr std::string_view kUnits = "YMWD";
  std::array<std::int64_t, 4> counts{};
  std::array<bool, 4> given{};
  int last_unit = -1;
  bool any = false;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
      ++i;
    if (i == s.size())
      break;
    std::int64_t value = 0;
    const std::size_t digits_begin = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Stops growing at six digits but still steps over the rest, so a long run of digits cannot
      // overflow. The clamp below brings such a value down to 99999.
      if (value < 100000)
        value = value * 10 + (s[i] - '0');
      ++i;
    }
    // A unit without a number, or any other character where a number should start, makes the age
    // unreadable.
    if (i == digits_begin)
      return a;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
      ++i;
    if (i == s.size()) {
      // A bare number: years, when it is the whole age.
      if (any)
        return a;
      counts[0] = value;
      given[0] = true;
      a.bare_number = true;
      any = true;
      break;
    }
    const std::size_t unit = kUnits.find(s[i]);
    // Units must come in falling size, each at most once: "2m 40y" and "3d 4d" are refused.
    if (unit == std::string_view::npos || static_cast<int>(unit) <= last_unit)
      return a;
    counts[unit] = value;
    given[unit] = true;
    last_unit = static_cast<int>(unit);
    any = true;
    ++i;
  }
  // Reached with nothing read when the text is only "<" or ">".
  if (!any)
    return a;
  // Rounded down: the smallest unit given leaves a span of the smaller ones.
  const auto clamp = [](std::int64_t v) {
    return static_cast<std::int32_t>(v > 99999 ? 99999 : v);
  };
  // Weeks are folded into days: "2w 3d" gives 17. Days are not carried into months, nor months
  // into years.
  AgeCounts young{clamp(counts[0]), clamp(counts[1]), clamp(counts[2] * 7 + counts[3])};
  AgeCounts old = young;
  // Only units below the smallest one given are widened: "40y" reaches 40y 11m 30d, "40y 2m"
  // reaches 40y 2m 30d, and "2w" goes from 14 to 20 days. An age with days gets no span.
  if (!given[3]) {
    if (given[2]) {
      old.days += 6;
    } else {
      old.days += 30;
      if (!given[1])
        old.months += 11;
    }
  }
  a.status = AgeValue::Status::kRead;
  a.to_the_day = given[3];
  // A bound uses the age rounded down and ignores the widened one: "< 40y" has 40y 0m 0d as its
  // oldest, and "> 40y" has the same as its youngest.
  if (bound == '<') {
    a.oldest = young;
  } else if (bound == '>') {
    a.youngest = young;
  } else {
    a.youngest = young;
    a.oldest = old;
  }
  return a;
}

namespace {

void AppendNumber(int value, std::string& out) {
  // Room for a sign and the ten digits of a 32-bit int, so to_chars cannot run out of space and
  // its error code needs no check.
  char digits[12];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, r.ptr);
}

}  // namespace

// The month must be 1 to 12, as it indexes kMonths; days made by MakeDay or DayInCalendar meet
// this. A Gregorian day gets no prefix, being the default, and ReadDate accepts both Julian
// prefixes.
void AppendDay(const Day& day, bool version7, std::string& out) {
  if (day.calendar == Calendar::kJulian)
    out += version7 ? "JULIAN " : "@#DJULIAN@ ";
  AppendNumber(day.written.day, out);
  out += ' ';
  out += kMonths[static_cast<std::size_t>(day.written.month - 1)];
  out += ' ';
  AppendNumber(day.written.year, out);
}

// Zero units are written too, so ParseAge reads the result back as an age given to the day instead
// of widening it.
void AppendAge(const AgeSpan& age, std::string& out) {
  AppendNumber(age.years, out);
  out += "y ";
  AppendNumber(age.months, out);
  out += "m ";
  AppendNumber(age.days, out);
  out += 'd';
}

std::string FormatDay(const Day& day, bool version7) {
  std::string out;
  AppendDay(day, version7, out);
  return out;
}

std::string FormatAge(const AgeSpan& age) {
  std::string out;
  AppendAge(age, out);
  return out;
}

}  // namespace orvane::gedcom
