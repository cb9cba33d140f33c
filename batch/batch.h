// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The batch: the Update command on every row of delimited text, as values in
// and a report out, for every front end (orvane-calc batch, the page).
//
//   batch::Request request;
//   request.mode = Mode::kAge;          // or none: each row's mode column
//   request.settings = ...;             // the dates' order and separator
//   const batch::Report report = batch::Reckon(request, source, sink);
//
// The input is delimited text with a header row (batch/csv.h), UTF-8 or
// UTF-16 with its byte-order mark. Columns named birth, event, years, months
// and days (any case, blanks around the name ignored) hold the texts of the
// five fields, and `Request::headers` takes a field from a column of another
// name; a field without a column, and a blank cell, holds its start text.
// Each row runs `RunUpdateCommand` on its texts (batch/rows.h), exactly as
// the single form does, so that answers and messages are the same.
//
// The output repeats each input row as it stands and adds the columns answer
// and error (the message as the error box shows it), in the input's
// delimiter and line ends; UTF-16 input comes out as UTF-8 with a byte-order
// mark. A row that fails has an empty answer; the rows after it are reckoned
// all the same. A source that can be read at any offset (a regular file) is
// reckoned on `Request::jobs` threads with the very output of one thread
// (batch/parallel.h), unless its rows are very wide; any other on the
// calling thread alone, which starts no other. A thread that cannot be
// started, or runs out of memory, leaves its work to the others.
//
// Nothing goes to the sink before the header is read and its columns are
// found; after an input error the rows before the bad record have gone to it
// (whether to keep them is the caller's choice). The report says what came
// of it, as values: each front end words it for its user.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/csv.h"
#include "batch/errors.h"
#include "batch/input_error.h"
#include "batch/modes.h"
#include "batch/rows.h"
#include "reckoning/clock.h"
#include "reckoning/conversions.h"

namespace orvane::batch {

struct Request {
  // The mode of every row; without it each row's own, from the mode column.
  std::optional<Mode> mode;
  // With `mode` given: a header with a mode column gives each row's mode
  // all the same, and `mode` holds only for a file without one.
  bool mode_column_first = false;
  // The header of the column that gives each field, instead of its name.
  std::array<std::optional<std::string>, kColumnCount> headers;
  // The delimiter; without it, the one found from the header.
  std::optional<char> delimiter;
  TFormatSettings settings;
  const Clock* clock = nullptr;  // the day the batch starts; the system's when null
  bool gedcom = false;           // answers as GEDCOM values
  unsigned jobs = 1;             // threads; 0: the processors available
  std::size_t max_record = std::size_t{16} << 20;  // the longest record accepted
  std::size_t chunk_bytes = 0;                     // the parallel reading's stretches; 0: its own
};

// How the input's text was encoded.
enum class Encoding : std::uint8_t { kUtf8, kUtf16Le, kUtf16Be };

struct Report {
  std::uint64_t rows = 0;    // rows reckoned
  std::uint64_t failed = 0;  // of them, rows without an answer
  // Rows with a date whose year had two digits, read as 1900 to 1999, and
  // the first RowTally::kTwoDigitRowsNamed of them.
  std::uint64_t two_digit_rows = 0;
  std::vector<TwoDigitYearRow> first_two_digit;

  // What ended the batch early, if anything; more than one can be set (an
  // input error, and the output that then failed too).
  std::optional<InputError> input_error;
  std::optional<FileError> read_error;   // the input could not be read
  std::optional<FileError> write_error;  // the sink could not take the output
  bool out_of_memory = false;

  // Of the input, once its header was read.
  char delimiter = ',';
  Encoding encoding = Encoding::kUtf8;
  bool byte_order_mark = false;

  // Every row reckoned, whether or not each answered.
  bool Complete() const { return !input_error && !read_error && !write_error && !out_of_memory; }
};

// Reckons every row of `input` into `output`. Throws nothing but what the
// sink or source throw that is not a FileError (nothing, for the batch's own).
Report Reckon(const Request& request, ByteSource& input, ByteSink& output);

// Where each field's column stands in `header`, by the rules of `request`
// (and the mode column as `request` uses it); the one lookup of the columns
// of every front end. Throws EInputError for a header that does not serve.
using ColumnPlaces = std::array<std::optional<std::size_t>, kColumnCount>;
ColumnPlaces MapColumns(const CsvReader& header, const Request& request);

}  // namespace orvane::batch
