// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 Orvane developers
// The rows of a batch on several threads, with the very output of one.
//
// The input after its header is laid out in stretches (batch/chunks.h). Each
// worker thread takes the next stretch from a counter, reads its chunk
// straight from the input and reckons it as if it started a record. That
// guess can be wrong, since a quoted field may hold a line end (and a quote
// inside an unquoted field is an ordinary character, so counting quotes
// cannot tell). The one writer on the calling thread takes the chunks in
// order and accepts a chunk's result only when the chunk starts exactly
// where the reading of the chunks before it ended. Otherwise it reads on
// itself, record by record, from where the record really starts, until its
// reading reaches a chunk's end; what a chunk leaves unfinished at its end
// (a record that runs on, or rows that did not fit its output) likewise. Its
// own reading reads a long record once, in blocks that grow with it. So the
// output, the tally and the first error, with its line, are those of one
// thread reading the whole input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "batch/chunks.h"
#include "batch/csv.h"
#include "batch/rows.h"

namespace orvane::batch {

struct ParallelOptions {
  unsigned threads = 2;
  std::size_t chunk_bytes = std::size_t{128} << 10;
  // Output of one chunk beyond which the rest of it is left to the writer.
  std::size_t chunk_output_bytes = std::size_t{512} << 10;
  std::size_t max_record = std::size_t{16} << 20;
};

// Chunks taken and not yet written at most: the output of these is all that
// is held, whatever the number of threads.
std::size_t ChunkWindow(unsigned threads);

// The most threads the parallel reading starts, and the most fields of a
// record it reads in parallel: a record of more is longer than a stretch,
// so that no chunk would hold a whole one, and each thread's reader would
// keep a table of its fields for nothing.
inline constexpr unsigned kMostThreads = 64;
inline constexpr std::size_t kMostFieldsInParallel = 16384;

// Reckons the rows of `input` from `body_start` on (line `first_line`), of
// which there were `body_end` - `body_start` bytes when the batch began,
// with `plan`, writing them through `writer` (its delimiter and line end) to
// `sink` and adding them to `tally`. Throws EInputError for the first record
// that is not delimited text, once the rows before it are written, and
// FileError. False, with nothing read, when no thread could be started: the
// caller then reads the rows itself.
bool ReckonRowsInParallel(PositionedSource& input, std::uint64_t body_start, std::uint64_t body_end,
                          std::uint64_t first_line, char delimiter, const RowPlan& plan,
                          ByteSink& sink, CsvWriter& writer, RowTally& tally,
                          const ParallelOptions& options);

}  // namespace orvane::batch
