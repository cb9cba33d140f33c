// The rows of a batch on several threads, with the very output of one.
//
// The input after its header is cut into chunks after line ends
// (batch/chunks.h); each chunk is read and reckoned on a worker thread as if it
// started a record. That guess can be wrong, since a quoted field may hold a
// line end (and a quote inside an unquoted field is an ordinary character, so
// counting quotes cannot tell). The one writer on the calling thread takes
// the chunks in order and accepts a chunk's result only when the chunk starts
// exactly where the reading of the chunks before it ended; otherwise it reads
// that chunk again itself, from where the record really starts. What a chunk
// leaves unfinished at its end (a record that runs on into the next one, or
// rows that did not fit its output) is read by the writer likewise. So the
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

// Chunks pushed and not yet written at most: input and output of these are
// all that is held, whatever the number of threads.
std::size_t ChunkWindow(unsigned threads);

// Reckons the rows of `source`, which follow `first` (bytes already read,
// starting at line `first_line`), with `plan`, writing them through `writer`
// (its delimiter and line end) and adding them to `tally`. Throws EInputError
// for the first record that is not delimited text, once the rows before it
// are written.
void ReckonRowsInParallel(ByteSource& source, std::string_view first, std::uint64_t first_line,
                          char delimiter, const RowPlan& plan, ByteSink& sink, CsvWriter& writer,
                          RowTally& tally, const ParallelOptions& options);

// The same for input that the workers read themselves, each its own
// stretches (batch/chunks.h): the rows are the bytes of `input` from
// `body_start` on, of which there were `body_end` - `body_start` when the
// batch began.
void ReckonRowsInParallel(PositionedSource& input, std::uint64_t body_start, std::uint64_t body_end,
                          std::uint64_t first_line, char delimiter, const RowPlan& plan,
                          ByteSink& sink, CsvWriter& writer, RowTally& tally,
                          const ParallelOptions& options);

}  // namespace orvane::batch
