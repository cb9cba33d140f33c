// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// Input that is not delimited text a batch can read, as a value: what is
// wrong, on which line, and what the message needs. One table holds the
// texts; each front end words the problem for its user from the value, or
// takes the batch's own text from `InputErrorText`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/modes.h"
#include "reckoning/exceptions.h"

namespace orvane::batch {

enum class InputProblem : std::uint8_t {
  kEmpty,            // no header row at all
  kNotText,          // a NUL byte
  kLoneCr,           // lines that end in a lone CR
  kNoClosingQuote,   // a quoted field that runs to the end of the input
  kTextAfterQuote,   // text between a closing quote and the next delimiter
  kTooLong,          // a record over the limit (`limit`)
  kTooLongQuoted,    // the same, where a quoted field may lack its closing quote
  kFieldCount,       // a row of `count` fields under a header of `header_count`
  kDuplicateColumn,  // two columns of the header named `names[0]`
  kMissingColumns,   // `names` (the headers asked for) or `dates` (needed) without a column
  kNoModeColumn,     // no mode given, and no mode column
  kChanged,          // the input changed size or identity while it was read
};

struct InputError {
  explicit InputError(InputProblem problem_, std::uint64_t line_ = 0)
      : problem(problem_), line(line_) {}

  InputProblem problem;
  std::uint64_t line = 0;  // where the record starts, from 1; 0: the input as a whole
  std::uint64_t limit = 0;
  std::uint64_t count = 0, header_count = 0;
  // kDuplicateColumn: the name; kMissingColumns: the headers asked for by
  // name that the header lacks, with the field of each in `named_fields`.
  std::vector<std::string> names;
  std::vector<Column> named_fields;
  // kMissingColumns: the dates the mode needs that no column gives, under
  // the mode `mode`.
  std::vector<Column> dates;
  std::optional<Mode> mode;
  // The header's names (the first kHeaderNamesKept of them), and how many
  // it has: for a choice of column.
  std::vector<std::string> header;
  std::uint64_t header_size = 0;

  static constexpr std::size_t kHeaderNamesKept = 1000;
};

// The one table of the batch's texts of input problems. In each, "{limit}",
// "{count}", "{header_count}", "{name}", "{mode}", "{dates}", "{it}" and
// "{header}" stand for the values of the error.
inline constexpr std::array<std::string_view, 12> kInputProblemTexts = {
    "no header row: the input is empty",
    "a NUL byte: this is no text",
    "the lines end in a lone CR (old Mac text); only LF and CRLF line ends are read",
    "a quoted field has no closing quote",
    "text after the closing quote of a field",
    "the row is longer than {limit} bytes",
    "the row is longer than {limit} bytes; does a quoted field lack its closing quote?",
    "the row has {count}, the header {header_count}",
    "the header has two columns named '{name}'",
    "",  // kMissingColumns: the two texts below, as they apply, joined by "; "
    "no MODE given, and the header has no column named 'mode'",
    "the input changed while it was read",
};
// kMissingColumns: the names asked for, and the dates needed.
inline constexpr std::string_view kNoColumnNamedText = "the header has no {column} named {name}";
inline constexpr std::string_view kDatesMissingText =
    "MODE {mode} needs the {dates}, and no column gives {it} (the header has {header})";

// At most this many of the header's names, each cut to kHeaderNameShown
// bytes, stand in a message.
inline constexpr std::size_t kHeaderNamesShown = 10;
inline constexpr std::size_t kHeaderNameShown = 40;

// The problem without its line: "a quoted field has no closing quote".
std::string InputProblemText(const InputError& error);
// With its line: "line 3: a quoted field has no closing quote".
std::string InputErrorText(const InputError& error);

// "'a', 'b' and 'c'": names quoted and joined, as the texts list them.
std::string QuotedList(const std::vector<std::string>& names);
// "birth and event dates", "event date".
std::string DatesText(const std::vector<Column>& dates);

// The exception that carries an input error out of the reader to the
// batch, which returns it as a value.
class EInputError : public Exception {
 public:
  explicit EInputError(InputError error);
  const char* ClassName() const noexcept override { return "EInputError"; }

  const InputError& error() const { return error_; }
  std::uint64_t Line() const { return error_.line; }

 private:
  InputError error_;
};

}  // namespace orvane::batch
