// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The row path of the batch: one record of the input in, the same record with
// its answer and error out, without a string made or memory taken per row.
//
// The field texts are views into the reader's buffer, the date is checked as
// its numbers stand, and the answer is written straight into the writer's
// buffer; a message is put together only for a row that fails. The batch
// runs this on one thread, or on many over chunks of the input
// (batch/parallel.h); the tally of each chunk adds up to the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv.h"
#include "batch/modes.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"
#include "reckoning/update_command.h"

namespace orvane::batch {

// What every row of one batch is reckoned with.
struct RowPlan {
  UpdateMode mode = UpdateMode::kNone;  // kNone: each row's own, from its mode column
  std::array<std::optional<std::size_t>, kColumnCount> at;  // where each column stands
  std::size_t columns = 0;                                  // the header's fields
  TFormatSettings settings;
  const Clock* today = nullptr;
  std::string empty_date;  // the start text of a date field
  bool gedcom = false;
};

// A row whose date had a year of two digits, read as 1900 to 1999.
struct TwoDigitYearRow {
  std::uint64_t line;
  std::string text;
  int year;

  friend bool operator==(const TwoDigitYearRow&, const TwoDigitYearRow&) = default;
};

// What a run of rows adds up to.
struct RowTally {
  static constexpr std::size_t kTwoDigitRowsNamed = 5;

  std::uint64_t rows = 0;
  std::uint64_t failed = 0;
  std::uint64_t two_digit_rows = 0;
  std::vector<TwoDigitYearRow> first_two_digit;  // the first kTwoDigitRowsNamed

  // Adds the tally of the rows that follow; their lines are counted from 1
  // at `first_line` of the whole input.
  void Add(const RowTally& later, std::uint64_t first_line);
};

class RowReckoner {
 public:
  explicit RowReckoner(const RowPlan& plan);

  // Reckons the record `reader` holds and writes it with its answer and
  // error. Throws EInputError when its number of fields is not the header's.
  void Row(const CsvReader& reader, CsvWriter& writer, RowTally& tally);

 private:
  static void Finish(CsvWriter& writer, std::string_view answer, std::string_view error);

  const RowPlan& plan_;
  // From the plan: the start text of each field, and the fields that have a
  // column, with where it stands.
  std::array<std::string_view, kMode> start_text_;
  struct Read {
    std::size_t field, column;
  };
  std::array<Read, kMode> reads_;
  std::size_t read_count_ = 0;
  std::string message_;  // kept, so that its room is reused
};

}  // namespace orvane::batch
