// The tree reckoning: for every event of a person that has a date or an age,
// a row of the report, reckoned with the same core as the window's three
// reckonings (28-day February and all).
//
// The columns (`kColumns`):
//   id, name         the person's cross-reference without @ signs, and name
//   event            the tag; a family event (MARR, DIV, ...) for each spouse,
//                    the AGE under HUSB or WIFE taken as that spouse's
//   date, age        the values as written
//   age_reckoned     the age at the event from the person's birth date, as
//                    Age at Event reckons it ("40y 0m 0d"); for dates that
//                    allow more than one day, the youngest and the oldest
//                    age they allow ("39y 0m 1d to 40y 11m 30d"); empty
//                    without a birth date, and for the birth itself
//   birth_estimated  from the event date and the AGE, the birth as Birth Date
//                    reckons it: "CAL 6 JUN 1801" for one day of event and an
//                    age to the day, else the span the date and age allow,
//                    each end reckoned alone ("BET 7 JUN 1800 AND 6 JUN 1801"
//                    for 6 JUN 1841 and 40y), AFT for "<", CHILD and INFANT,
//                    BEF for ">"
//   problem          what is wrong, separated by "; " (see the k... texts)
//
// Two dates of one calendar are reckoned in that calendar's written dates;
// dates of two calendars are both taken to the Gregorian calendar first. A
// reckoned birth that is no real date of its calendar (the window's encode
// step refuses it) is the row's problem "Invalid argument to date encode".
//
// A person without a birth date whose rows estimate one gets an annotation:
// the span all estimates share, to be added to a copy of the file.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom/date_value.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {

inline constexpr std::array<std::string_view, 8> kColumns = {
    "id", "name", "event", "date", "age", "age_reckoned", "birth_estimated", "problem"};

struct ReportRow {
  std::string_view id, name, event;
  std::string date, age;  // UTF-8
  std::string age_reckoned, birth_estimated, problem;
};

// The lines to add to a person's record in a copy of the file.
struct Annotation {
  LinePlace after;   // added after this line
  bool new_birth;    // a new "1 BIRT" line first; else under the BIRT at `after`
  std::string date;  // the DATE value
  std::string note;  // the NOTE value
};

// Reckons every row, handing each to `row` in file order (a person's own
// events, then the family events of the families they are a spouse in), and
// returns the annotations in file order.
std::vector<Annotation> ReckonTree(const Tree& tree,
                                   const std::function<void(const ReportRow&)>& row);

// The same for a large tree: people are reckoned a batch at a time on several
// threads, each thread turning its rows into text with `format` (called on
// that thread, for rows of its own), and `write` gets the texts in file order
// on the calling thread.
std::vector<Annotation> ReckonTree(
    const Tree& tree, const std::function<void(const ReportRow&, std::string& text)>& format,
    const std::function<void(std::string_view text)>& write);

// The texts of the problem column.
inline constexpr std::string_view kAgeDisagrees = "the recorded age disagrees with the birth date";
inline constexpr std::string_view kBeforeBirth = "the event is before the birth";
inline constexpr std::string_view kDeathBeforeBirth = "death before birth";
inline constexpr std::string_view kBurialBeforeDeath = "burial before death";
inline constexpr std::string_view kMotherUnder12 = "born when the mother was under 12";
inline constexpr std::string_view kFatherUnder12 = "born when the father was under 12";
inline constexpr std::string_view kAfterMotherDeath = "born after the mother's death";
inline constexpr std::string_view kYearAfterFatherDeath =
    "born more than a year after the father's death";
inline constexpr std::string_view kOver120 = "an age over 120 at the event";
inline constexpr std::string_view kEncodeRefused = "Invalid argument to date encode";
inline constexpr std::string_view kNoSharedBirth = "the birth estimates share no date";

}  // namespace orvane::gedcom
