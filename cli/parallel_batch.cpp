#include "cli/parallel_batch.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "cli/chunks.h"

namespace orvane::cli {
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
};

constexpr std::size_t kWriterBlock = std::size_t{64} << 10;

}  // namespace

std::size_t ChunkWindow(unsigned threads) {
  // Three chunks a thread, so that a slow chunk at the head of the order
  // leaves the other threads work; at most 64 (about 64 × 200 KiB held).
  return std::min<std::size_t>(3 * std::size_t{threads} + 2, 64);
}

void ReckonRowsInParallel(ByteSource& source, std::string_view first, std::uint64_t first_line,
                          char delimiter, const RowPlan& plan, ByteSink& sink, CsvWriter& writer,
                          RowTally& tally, const ParallelOptions& options) {
  const std::string line_end(writer.LineEnd());
  const CsvReader::Limits chunk_limits{options.chunk_bytes, options.max_record};

  const auto work = [&](const Chunk& chunk, ChunkResult& r) {
    r.output.clear();
    r.tally = RowTally{};
    r.error.reset();
    FedSource fed;
    fed.Feed(std::string_view(chunk.bytes.data(), chunk.bytes.size()));
    CsvReader reader = CsvReader::ForBody(fed, delimiter, chunk_limits);
    reader.SetMoreMayFollow(true);
    StringSink out(r.output);
    CsvWriter chunk_writer(out, delimiter, line_end, kWriterBlock);
    RowReckoner rows(plan);
    try {
      while (r.output.size() < options.chunk_output_bytes && reader.Next())
        rows.Row(reader, chunk_writer, r.tally);
    } catch (const EInputError& e) {
      r.error = e;
    }
    chunk_writer.Flush();
    r.consumed = reader.Consumed();
    r.lines = reader.NextLine() - 1;
  };

  const std::size_t window = ChunkWindow(options.threads);
  OrderedWork<Chunk, ChunkResult> chunks(
      static_cast<unsigned>(std::min<std::size_t>(options.threads, window)), window, work);
  // The input is read and cut on a thread of its own.
  std::thread producer([&] {
    std::exception_ptr error;
    try {
      ChunkCutter cutter(source, first, 0, options.chunk_bytes);
      while (chunks.Produce([&](Chunk& chunk) { return cutter.Next(chunk); })) {
      }
    } catch (...) {
      error = std::current_exception();
    }
    chunks.Finish(error);
  });
  struct Joined {
    OrderedWork<Chunk, ChunkResult>& chunks;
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

  const Chunk* chunk = nullptr;
  ChunkResult* result = nullptr;
  while (chunks.Next(chunk, result)) {
    const std::string_view bytes(chunk->bytes.data(), chunk->bytes.size());
    if (chunk->start != expected) {
      read_own(bytes);  // the guess was wrong: read it from where the record starts
    } else {
      writer.Flush();
      sink.Write(result->output);
      tally.Add(result->tally, line);
      if (result->error)
        throw EInputError(result->error->Line() + line - 1, result->error->Problem());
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

}  // namespace orvane::cli
