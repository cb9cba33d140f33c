// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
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
//   problem          what is wrong, separated by "; " (gedcom/problems.h)
//
// Two dates of one calendar are reckoned in that calendar's written dates;
// dates of two calendars are both taken to the Gregorian calendar first. A
// reckoned birth that is no real date of its calendar (31 FEB) is the row's
// problem "Invalid argument to date encode", as the window's encode step
// refuses it, only where the user gave that end to the day: the event's day
// and the age with its days. Where the program chose the end (the last day
// of a month or year, the 11m 30d of an age in years), the nearest real day
// inside the span stands for it, so that the estimate is still given.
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
#include "gedcom/problems.h"
#include "gedcom/tree.h"

namespace orvane::gedcom {

inline constexpr std::array<std::string_view, 8> kColumns = {
    "id", "name", "event", "date", "age", "age_reckoned", "birth_estimated", "problem"};

struct ReportRow {
  std::string_view id, name, event;
  std::string date, age;  // UTF-8
  std::string age_reckoned, birth_estimated, problem;
  ProblemSet problems;  // the kinds of what `problem` says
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

// The general form of both: `threads` threads at most (0: as many as the
// process may run on, gedcom/cores.h, up to 8; a thread that cannot be
// started leaves its share to the calling thread). `row` is called on the
// thread that reckoned the row, with a slot number below ReckonSlots(threads)
// that no other thread uses meanwhile; `flush(slot)` on the calling thread, after the batch of that
// slot is done, for the slots in file order, so that what a slot was handed
// since its last flush comes in file order. While a batch is reckoned, the
// one before it is flushed. `progress(done, people)` on the calling thread
// after each batch is flushed. What `row` or `flush` throws (std::bad_alloc)
// is thrown on the calling thread once all threads have ended.
std::vector<Annotation> ReckonTree(
    const Tree& tree, unsigned threads, const std::function<void(unsigned, const ReportRow&)>& row,
    const std::function<void(unsigned)>& flush,
    const std::function<void(std::size_t done, std::size_t people)>& progress);

// The number of threads the reckoning uses for `wanted` (0: the machine's),
// and of the slots its rows are handed on in: twice that.
unsigned ReckonThreads(unsigned wanted);
unsigned ReckonSlots(unsigned wanted);

}  // namespace orvane::gedcom
