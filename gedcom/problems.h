// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// What the tree reckoning finds wrong with a row (a problem), what the reader
// finds wrong with a line (a warning), and why there is no tree at all (an
// error): each a kind, with one table of texts.
//
// A problem's text is the problem column's text; where the problem names a
// value ("cannot read the date '1 JUNE'"), the row's text adds the value and
// the table holds the words a summary counts it under. Where a check used a
// christening or baptism in place of a birth, or a burial or cremation in
// place of a death, the row's text says so after the table's words: "born
// after the mother's death (the mother's BURI in place of her death)". A warning's message
// names what it found; the table holds its kind's words for a summary.
//
// New kinds are added at the end, before kCount: a kind's number never
// changes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvane::gedcom {

enum class ProblemKind : std::uint8_t {
  kAgeDisagrees,
  kBeforeBirth,
  kDeathBeforeBirth,
  kBurialBeforeDeath,
  kMotherUnder12,
  kFatherUnder12,
  kAfterMotherDeath,
  kYearAfterFatherDeath,
  kOver120,
  kEncodeRefused,
  kNoSharedBirth,
  kDateUnreadable,   // "cannot read the date 'X'"
  kDateNotReckoned,  // "the date 'X' is not reckoned: <why>"
  kAgeUnreadable,    // "cannot read the age 'X'"
  kAgeNotGedcom,     // "the age 'X' is not of the GEDCOM form: read as Ny"
  kAgeBeyond,        // "the age 'X' is beyond what can be reckoned"
  kDualYear,         // "the dual year 1731/32 is not of a day of 1 JAN to 24 MAR: ..."
  kAfterDeath,       // an event after the person's own death
  kMarriageAfterSpouseDeath,
  kOwnAncestor,
  kCount
};
inline constexpr std::size_t kProblemKinds = static_cast<std::size_t>(ProblemKind::kCount);

inline constexpr std::array<std::string_view, kProblemKinds> kProblemTexts = {
    "the recorded age disagrees with the birth date",
    "the event is before the birth",
    "death before birth",
    "burial before death",
    "born when the mother was under 12",
    "born when the father was under 12",
    "born after the mother's death",
    "born more than a year after the father's death",
    "an age over 120 at the event",
    "Invalid argument to date encode",
    "the birth estimates share no date",
    "cannot read the date",
    "the date is not reckoned",
    "cannot read the age",
    "the age is not of the GEDCOM form",
    "the age is beyond what can be reckoned",
    "a dual year read as either year",
    "the event is after the death",
    "married after the spouse's death",
    "is their own ancestor",
};

constexpr std::string_view ProblemText(ProblemKind kind) {
  return kProblemTexts[static_cast<std::size_t>(kind)];
}

// The kinds of a row's problems.
class ProblemSet {
 public:
  constexpr void Add(ProblemKind kind) { bits_ |= Bit(kind); }
  constexpr bool Has(ProblemKind kind) const { return (bits_ & Bit(kind)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(ProblemSet, ProblemSet) = default;

 private:
  static constexpr std::uint64_t Bit(ProblemKind kind) {
    return std::uint64_t{1} << static_cast<unsigned>(kind);
  }
  std::uint64_t bits_ = 0;
};
static_assert(kProblemKinds <= 64);

enum class WarningKind : std::uint8_t {
  kNotALine,         // not of the GEDCOM form
  kLineTooLong,      // cut at the reader's limit
  kLevelJump,        // a level more than one below the line above
  kUnknownTag,       // the first line of an unknown tag
  kUserTag,          // the first line of a user tag (_UID)
  kTagCount,         // how many lines an unknown or user tag had in all
  kDuplicatePerson,  // a cross-reference given to two people
  kUnknownCharset,   // a CHAR the reader does not know
  kNotAPointer,      // HUSB, WIFE or CHIL without a pointer
  kNoSuchPerson,     // a pointer to a person not in the file
  kRecordUnread,     // a record whose first line cannot be read, passed over
  kHeaderRepaired,   // a record\'s first line read despite a blank or a mark
  kIncomplete,       // no 0 TRLR at the end, or a last line cut
  kMisplacedTag,     // a known event under the wrong record (MARR under INDI)
  kValueCut,         // a value continued past the reader's limit
  kCount
};
inline constexpr std::size_t kWarningKinds = static_cast<std::size_t>(WarningKind::kCount);

inline constexpr std::array<std::string_view, kWarningKinds> kWarningTexts = {
    "not a GEDCOM line",
    "line too long",
    "level jumps",
    "unknown tag",
    "user tag",
    "lines of a tag passed over",
    "person in the file twice",
    "character set not known",
    "not a pointer to a person",
    "no such person",
    "record passed over",
    "record line repaired",
    "file may be incomplete",
    "tag in the wrong record",
    "value cut",
};

constexpr std::string_view WarningText(WarningKind kind) {
  return kWarningTexts[static_cast<std::size_t>(kind)];
}

struct Warning {
  std::uint64_t line = 0;  // the line it names, from 1
  WarningKind kind = WarningKind::kNotALine;
  std::string message;  // "unknown tag FOO passed over"
};

// Why a file gives no tree.
enum class TreeError : std::uint8_t { kNone, kNotGedcom, kUnreadable, kCount };
inline constexpr std::array<std::string_view, static_cast<std::size_t>(TreeError::kCount)>
    kTreeErrorTexts = {
        "",
        "not a GEDCOM file: it does not begin with 0 HEAD",
        "the input cannot be read",
};

constexpr std::string_view TreeErrorText(TreeError error) {
  return kTreeErrorTexts[static_cast<std::size_t>(error)];
}

}  // namespace orvane::gedcom
