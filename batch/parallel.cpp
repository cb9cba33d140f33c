#include "batch/parallel.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "batch/chunks.h"

namespace orvane::batch {
namespace {

// Hands out bytes fed to it, and then nothing until it is fed again.
class FedSource final : public ByteSource {
 public:
  void Feed(std::string_view bytes) {
    bytes_ = bytes;
    pos_ = 0;
  }
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min(size, bytes_.size() - pos_);
    std::copy_n(bytes_.data() + pos_, n, buffer);
    pos_ += n;
    return n;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Appends to a string.
class StringSink final : public ByteSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void Write(std::string_view bytes) override { out_.append(bytes); }

 private:
  std::string& out_;
};

// What a worker made of one chunk, read as if it started a record.
struct ChunkResult {
  std::string output;
  RowTally tally;              // lines counted from 1 at the chunk's start
  std::uint64_t consumed = 0;  // bytes of the chunk read as whole records
  std::uint64_t lines = 0;     // line ends within them
  std::optional<EInputError> error;
  Chunk chunk;  // the chunk, when the worker read it itself

  // The reading and writing of the slot's chunks, made for its first one and
  // kept, so that their buffers are not taken and given back for each chunk.
  FedSource fed;
  std::optional<CsvReader> reader;
  std::optional<StringSink> sink;
  std::optional<CsvWriter> writer;
};

// A chunk handed to a worker, or the stretch it reads itself.
struct ChunkJob {
  Chunk chunk;
  std::uint64_t stretch = 0;
};

// Either `source` (after `first`) is cut on a thread of its own, or the
// workers read the stretches of `stretches`.
void Reckon(ByteSource* source, std::string_view first, const StretchReader* stretches,
            std::uint64_t first_line, char delimiter, const RowPlan& plan, ByteSink& sink,
            CsvWriter& writer, RowTally& tally, const ParallelOptions& options);

}  // namespace

std::size_t ChunkWindow(unsigned threads) {
  // Two chunks a thread and two more, so that a slow chunk at the head of
  // the order leaves the other threads work; at most 32 (each slot holds its
  // chunk, the reader's copy of it and its output: about 32 × 0.5 MiB).
  return std::min<std::size_t>(2 * std::size_t{threads} + 2, 32);
}

void ReckonRowsInParallel(ByteSource& source, std::string_view first, std::uint64_t first_line,
                          char delimiter, const RowPlan& plan, ByteSink& sink, CsvWriter& writer,
                          RowTally& tally, const ParallelOptions& options) {
  Reckon(&source, first, nullptr, first_line, delimiter, plan, sink, writer, tally, options);
}

void ReckonRowsInParallel(PositionedSource& input, std::uint64_t body_start, std::uint64_t body_end,
                          std::uint64_t first_line, char delimiter, const RowPlan& plan,
                          ByteSink& sink, CsvWriter& writer, RowTally& tally,
                          const ParallelOptions& options) {
  const StretchReader stretches(input, body_start, body_end, options.chunk_bytes);
  Reckon(nullptr, {}, &stretches, first_line, delimiter, plan, sink, writer, tally, options);
}

namespace {

void Reckon(ByteSource* source, std::string_view first, const StretchReader* stretches,
            std::uint64_t first_line, char delimiter, const RowPlan& plan, ByteSink& sink,
            CsvWriter& writer, RowTally& tally, const ParallelOptions& options) {
  const std::string line_end(writer.LineEnd());
  const CsvReader::Limits chunk_limits{options.chunk_bytes, options.max_record};

  const auto work = [&](const ChunkJob& job, ChunkResult& r) {
    if (stretches)
      stretches->Read(job.stretch, r.chunk);
    const Chunk& chunk = stretches ? r.chunk : job.chunk;
    r.output.clear();
    r.tally = RowTally{};
    r.error.reset();
    if (!r.reader) {
      r.reader.emplace(CsvReader::ForBody(r.fed, delimiter, chunk_limits));
      r.reader->SetMoreMayFollow(true);
      r.sink.emplace(r.output);
      // Its buffer holds the whole output of a chunk, which is written out
      // from there; only a record longer than that goes to `output` first.
      r.writer.emplace(*r.sink, delimiter, line_end, options.chunk_output_bytes);
    } else {
      r.reader->Restart();
    }
    r.fed.Feed(std::string_view(chunk.bytes.data(), chunk.bytes.size()));
    CsvReader& reader = *r.reader;
    CsvWriter& chunk_writer = *r.writer;
    chunk_writer.Discard();  // the chunk before, written or read again
    RowReckoner rows(plan);
    try {
      while (r.output.size() + chunk_writer.Buffered().size() < options.chunk_output_bytes &&
             reader.Next())
        rows.Row(reader, chunk_writer, r.tally);
    } catch (const EInputError& e) {
      r.error = e;
    }
    r.consumed = reader.Consumed();
    r.lines = reader.NextLine() - 1;
  };

  const std::size_t window = ChunkWindow(options.threads);
  OrderedWork<ChunkJob, ChunkResult> chunks(
      static_cast<unsigned>(std::min<std::size_t>(options.threads, window)), window, work);
  // The jobs are made on a thread of its own: the chunks read and cut there,
  // or only the stretches' numbers, each worker reading its own.
  std::thread producer([&] {
    std::exception_ptr error;
    try {
      if (stretches) {
        std::uint64_t k = 0;
        while (k < stretches->Count() && chunks.Produce([&](ChunkJob& job) {
          job.stretch = k++;
          return true;
        })) {
        }
      } else {
        ChunkCutter cutter(*source, first, 0, options.chunk_bytes);
        while (chunks.Produce([&](ChunkJob& job) { return cutter.Next(job.chunk); })) {
        }
      }
    } catch (...) {
      error = std::current_exception();
    }
    chunks.Finish(error);
  });
  struct Joined {
    OrderedWork<ChunkJob, ChunkResult>& chunks;
    std::thread& producer;
    ~Joined() {
      chunks.Stop();
      producer.join();
    }
  } joined{chunks, producer};

  // The writer's own reading: of what no accepted chunk covers.
  FedSource fed;
  CsvReader own = CsvReader::ForBody(fed, delimiter, {options.chunk_bytes, options.max_record});
  own.SetMoreMayFollow(true);
  RowReckoner own_rows(plan);
  std::uint64_t own_base = 0;  // where `own` began to read in the input

  std::uint64_t expected = 0;  // where the next record starts
  std::uint64_t line = first_line;
  const auto read_own = [&](std::string_view bytes) {
    if (!own.Unfinished()) {
      own_base = expected - own.Consumed();
      own.SetNextLine(line);
    }
    fed.Feed(bytes);
    while (own.Next())
      own_rows.Row(own, writer, tally);
    expected = own_base + own.Consumed();
    line = own.NextLine();
  };

  const ChunkJob* job = nullptr;
  ChunkResult* result = nullptr;
  while (chunks.Next(job, result)) {
    const Chunk* chunk = stretches ? &result->chunk : &job->chunk;
    const std::string_view bytes(chunk->bytes.data(), chunk->bytes.size());
    if (chunk->start != expected) {
      read_own(bytes);  // the guess was wrong: read it from where the record starts
    } else {
      writer.Flush();
      if (!result->output.empty())
        sink.Write(result->output);
      sink.Write(result->writer->Buffered());
      tally.Add(result->tally, line);
      if (result->error) {
        InputError error = result->error->error();
        error.line += line - 1;
        throw EInputError(std::move(error));
      }
      expected += result->consumed;
      line += result->lines;
      if (result->consumed < bytes.size())
        read_own(bytes.substr(result->consumed));
    }
    chunks.Release();
  }
  // The end of the input ends a record left unfinished.
  own.SetMoreMayFollow(false);
  fed.Feed({});
  while (own.Next())
    own_rows.Row(own, writer, tally);
}

}  // namespace
}  // namespace orvane::batch
